#pragma once

#include <array>

// Keys of the configured values the ad flows read. The full-screen unit keys also name the
// units in the simulated network's journal and in the driver.
namespace bv::ads_config_keys {

inline constexpr const char* kInterstitialAdId = "InterstitialAdId";
inline constexpr const char* kInterstitialSpecialAdId = "InterstitialSpecialAdId";
inline constexpr const char* kRewardedAdId = "RewardedAdId";
inline constexpr const char* kRewardedSpecialAdId = "RewardedSpecialAdId";
inline constexpr const char* kRewardedInterstitialAdId = "RewardedInterstitialAdId";
inline constexpr const char* kRewardedInterstitialSpecialAdId = "RewardedInterstitialSpecialAdId";
inline constexpr std::array<const char*, 6> kFullScreenUnits{
    kInterstitialAdId,    kInterstitialSpecialAdId,  kRewardedAdId,
    kRewardedSpecialAdId, kRewardedInterstitialAdId, kRewardedInterstitialSpecialAdId};

/// A list of banner slots, each {BannerAdId, Banner_Position, BannerSize}.
inline constexpr const char* kBannerAds = "BannerAds";
inline constexpr const char* kBannerAdId = "BannerAdId";
inline constexpr const char* kBannerPosition = "Banner_Position";
inline constexpr const char* kBannerSize = "BannerSize";

}  // namespace bv::ads_config_keys
