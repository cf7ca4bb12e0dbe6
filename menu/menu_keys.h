#pragma once

// Keys of the settings store that only the menu reads and writes.
namespace bv::menu_keys {

inline constexpr const char* kIsCustomAd1Clicked = "IsCustomAd1Clicked";
inline constexpr const char* kIsCustomAd2Clicked = "IsCustomAd2Clicked";

}  // namespace bv::menu_keys
