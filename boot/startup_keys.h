#pragma once

namespace bv::startup_keys {

// Settings keys of the start-up flow ("Yes" / "No" flags); "IsOffline", which the ad manager
// writes, is in core/settings_keys.h.
inline constexpr const char* kIsPrivacyAccepted = "IsPrivacyAccepted";
inline constexpr const char* kAboutAdvRead = "AboutAdvRead";
inline constexpr const char* kWhatsNewRead = "WhatsNewInThisUpdateRead56";

}  // namespace bv::startup_keys

namespace bv::startup_scenes {

inline constexpr const char* kAboutAds = "AboutAds";
inline constexpr const char* kWhatsNew = "WhatsNewInThisUpdate";
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kMain = "Main";

}  // namespace bv::startup_scenes
