#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/object_ref.h"

namespace bv {

class CarController;
class OperationRegistry;

/// The reversing aids of the checkpoint modes. While reverse is selected, guide lines on the
/// ground show where the tractor's rear corners (amber) and the last trailer's rear corners
/// (green) will run if the steering is held as it is, and the angle between the truck and
/// its trailer is shown on screen. Each aid has a switch in the camera adjustment popup,
/// stored as "Yes"/"No" (absent reads "Yes"). Route levels have no aids: the component stays
/// dark there. It only shows: the driving and the judgement of a level are untouched.
class ReversingAids final : public Component {
  BV_COMPONENT(ReversingAids)

 public:
  /// Settings keys of the two switches.
  static constexpr const char* kGuideLinesKey = "ReversingGuideLines";
  static constexpr const char* kTrailerAngleKey = "TrailerAngleDisplay";
  /// How far ahead of the truck the lines reach along the path (metres) and how many dashes
  /// each line has.
  static constexpr float kReach = 16.0F;
  static constexpr int kDashes = 16;

  /// The holder of the angle display (shown while reversing with a trailer), its Text
  /// ("12°", the sign is the side the trailer swings to: + right) and the needle that turns
  /// with the angle. The two Toggles of the popup, set from the store at wake-up.
  ObjectRef AngleHolder;
  ObjectRef AngleText;
  ObjectRef AngleNeedle;
  ObjectRef GuideLinesToggle;
  ObjectRef TrailerAngleToggle;

  bool guideLinesOn() const { return guideLines_; }
  bool trailerAngleOn() const { return trailerAngle_; }
  /// The switches: store the choice and apply it at once.
  void SetGuideLines(bool on);
  void SetTrailerAngle(bool on);

  /// The predicted rear corners of the tractor and of the last trailer, left and right, in
  /// world space, for kDashes + 1 points along kReach metres of reversing (empty when no
  /// line shows). For tests.
  const std::vector<glm::vec3>& tractorLeft() const { return lines_[0]; }
  const std::vector<glm::vec3>& tractorRight() const { return lines_[1]; }
  const std::vector<glm::vec3>& trailerLeft() const { return lines_[2]; }
  const std::vector<glm::vec3>& trailerRight() const { return lines_[3]; }
  /// The angle now shown (degrees), 0 when none.
  float shownAngle() const { return shownAngle_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void Predict(const CarController& car);
  void PlaceDashes();
  void ShowAngle(const CarController& car);

  bool guideLines_ = true;
  bool trailerAngle_ = true;
  bool routeLevel_ = false;
  std::vector<glm::vec3> lines_[4];
  float shownAngle_ = 0.0F;
};

/// Registers ReversingAids' bound operations (the two switches).
void RegisterReversingAidsOperations(OperationRegistry& registry);

}  // namespace bv
