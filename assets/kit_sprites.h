#pragma once

namespace bv {
class Engine;
}

namespace bv::assets {

/// Names of the menu and start-up screens' generated pictures. Panels and buttons are
/// white-based and shaded (tint them with the image colour) and drawn as nine slices
/// (corners keep their size): use the slice fractions below with Image::sliceFraction.
/// Icons are white on transparent.
namespace kit_sprites {
/// Rounded panel: light top, darker foot, a bright rim and a dark edge.
inline constexpr const char* kPanel = "kit/panel";
inline constexpr float kPanelSlice = 0.25F;
/// Raised button: glossy top half, a darker lip along the bottom edge.
inline constexpr const char* kButton = "kit/button";
inline constexpr float kButtonSlice = 0.3125F;
/// Round raised button (not sliced).
inline constexpr const char* kButtonRound = "kit/button_round";
/// Soft drop shadow for panels and buttons (black; sliced like the panel).
inline constexpr const char* kShadow = "kit/shadow";
inline constexpr float kShadowSlice = 0.375F;
/// A thin rounded frame: selection and focus outlines (sliced like the panel).
inline constexpr const char* kFrame = "kit/frame";
/// The title logo's badge (coloured, not for tinting); the kit writes the name over it.
inline constexpr const char* kLogo = "kit/logo";

inline constexpr const char* kIconSoundOn = "kit/icon_sound_on";
inline constexpr const char* kIconSoundOff = "kit/icon_sound_off";
inline constexpr const char* kIconSun = "kit/icon_sun";
inline constexpr const char* kIconMoon = "kit/icon_moon";
inline constexpr const char* kIconQuality = "kit/icon_quality";
inline constexpr const char* kIconTraffic = "kit/icon_traffic";
inline constexpr const char* kIconRate = "kit/icon_rate";
inline constexpr const char* kIconExit = "kit/icon_exit";
inline constexpr const char* kIconLock = "kit/icon_lock";
inline constexpr const char* kIconSettings = "kit/icon_settings";
inline constexpr const char* kIconClose = "kit/icon_close";
inline constexpr const char* kIconBack = "kit/icon_back";
inline constexpr const char* kIconPlay = "kit/icon_play";
inline constexpr const char* kIconCheck = "kit/icon_check";
inline constexpr const char* kIconChevronLeft = "kit/icon_chevron_left";
inline constexpr const char* kIconChevronRight = "kit/icon_chevron_right";
inline constexpr const char* kIconAd = "kit/icon_ad";
inline constexpr const char* kIconSteering = "kit/icon_steering";
/// A ring of dots fading round: turn it to show that something is under way.
inline constexpr const char* kSpinner = "kit/spinner";
}  // namespace kit_sprites

/// Draws the pictures and registers them with the engine's texture library (installing one
/// when there is none); a second call draws them again.
void RegisterKitSprites(Engine& engine);

}  // namespace bv::assets
