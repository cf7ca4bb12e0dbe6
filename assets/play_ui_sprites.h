#pragma once

namespace bv {
class Engine;
}

namespace bv::assets {

/// Names of the driving interface's generated pictures (white on transparent, tinted by
/// the image colour).
namespace play_sprites {
inline constexpr const char* kRounded = "ui/rounded";
inline constexpr const char* kPill = "ui/pill";
inline constexpr const char* kPause = "ui/pause";
inline constexpr const char* kCamera = "ui/camera";
inline constexpr const char* kSliders = "ui/sliders";
inline constexpr const char* kEngine = "ui/engine";
inline constexpr const char* kArrowUp = "ui/arrow_up";
inline constexpr const char* kArrowDown = "ui/arrow_down";
inline constexpr const char* kArrowLeft = "ui/arrow_left";
inline constexpr const char* kArrowRight = "ui/arrow_right";
inline constexpr const char* kPedal = "ui/pedal";
inline constexpr const char* kRing = "ui/ring";
inline constexpr const char* kTilt = "ui/tilt";
inline constexpr const char* kThumbUp = "ui/thumb_up";
inline constexpr const char* kThumbDown = "ui/thumb_down";
/// The steering-wheel skins, in the order of the stored skin number.
inline constexpr const char* kWheel = "ui/wheel";
inline constexpr const char* kWheelSport = "ui/wheel_sport";
inline constexpr const char* kWheelClassic = "ui/wheel_classic";
inline constexpr const char* kWheelRally = "ui/wheel_rally";
inline constexpr const char* kWheelTruck = "ui/wheel_truck";
inline constexpr const char* kWheelWood = "ui/wheel_wood";
}  // namespace play_sprites

/// Draws the pictures and registers them with the engine's texture library (installing one
/// when there is none); a second call draws them again.
void RegisterPlayUISprites(Engine& engine);

}  // namespace bv::assets
