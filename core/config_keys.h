#pragma once

// Keys of the configured values (content/config.json) that more than one folder reads; a
// subsystem's own keys live in its own header (ads/ads_config_keys.h).
namespace bv::config_keys {

/// The game's application id on the store (its own listing is left out of promotions).
inline constexpr const char* kApplicationId = "ApplicationId";

}  // namespace bv::config_keys
