#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class CarController;
class FollowCamera;
class OperationRegistry;
class VehicleRegistry;

/// The driving controls of the level scene: the control scheme (arrow buttons, on-screen
/// wheel or tilt) and its side, where the pedals, arrows and wheel sit, the engine button,
/// the forward/reverse selector with its two warnings, the camera view and the third-person
/// camera adjustment (distance and height sliders with a reset). The vehicle itself is the
/// vehicle package's; this only asks it to change settings and reads its state.
class VehicleControlHandler final : public Component {
  BV_COMPONENT(VehicleControlHandler)

 public:
  /// Warnings hide themselves this long after they appear (game seconds).
  static constexpr double kWarningSeconds = 3.0;

  // Configured by the scene. Every ObjectRef is the object carrying the named control.
  std::vector<std::string> SteeringWheelsSprites;
  ObjectRef SteeringWheelImage;
  ObjectRef LeftSideBtn;
  ObjectRef RightSideBtn;
  ObjectRef ArrowsBtn;
  ObjectRef SteeringBtn;
  ObjectRef TiltBtn;
  /// The controls that are placed by scheme and side (RectTransforms).
  ObjectRef Gas;
  ObjectRef Handbrake;
  ObjectRef LeftArrow;
  ObjectRef RightArrow;
  ObjectRef Steering;
  /// The object carrying the package's SteeringWheelControl.
  ObjectRef steeringWheelController;
  ObjectRef LeftSideBtnText;
  ObjectRef RightSideBtnText;
  ObjectRef ArrowsBtnText;
  ObjectRef ArrowsBtnImage;
  ObjectRef SteeringBtnText;
  ObjectRef SteeringBtnImage;
  ObjectRef TiltBtnText;
  ObjectRef TiltBtnImage;
  glm::vec4 ActiveColor{1.0F, 0.78F, 0.1F, 1.0F};
  glm::vec4 InActiveColor{1.0F, 1.0F, 1.0F, 1.0F};
  ObjectRef StartEngineWarning;
  /// Has a child image "engineicon" and a child text "enginetext".
  ObjectRef EngineStateBtn;
  ObjectRef GasBtn;
  /// Each has a text label as first child and an image as second child.
  ObjectRef ForwardBtn;
  ObjectRef ReverseBtn;
  ObjectRef CantGoReverseWarning;
  ObjectRef CameraAdjustmentObj;
  ObjectRef CameraAdjustmentPopup;
  ObjectRef CameraDistanceText;
  ObjectRef CameraHeightText;
  ObjectRef CameraDistanceSlider;
  ObjectRef CameraHeightSlider;
  /// The warning sound; taken from this object when the component starts.
  ObjectRef audioSource;

  /// The third-person distance and height (metres) the reset restores: the level's truck
  /// values, found by the scene that knows the trucks. None: the reset does nothing.
  std::function<std::optional<glm::vec2>()> truckCameraDefaults;

  // Called by the level controller once the truck exists.
  void SetupVehicleControl();
  /// Takes how the device is held now as straight ahead for the tilt scheme.
  void CalibrateTilt();

  // Bound to controls.
  void SetVehicleControl(const std::string& control);
  void ChangeControlSide(const std::string& LeftOrRight);
  void ChangeEngineState();
  void ChangeCameraView();
  void CameraAdjustmentPopupSetup();
  void ResetCameraValues();

  void Start() override;

  // Run as delayed calls by name (and registered for it).
  void DisableWarning();
  void DisableCantGoReverseWarning();
  void ChangeDrivingDirection(const std::string& direction);
  void CheckEngineStatus();
  void AdjustDistance(float value);
  void AdjustHeight(float value);

  /// The camera text for a value: one decimal, then " <size=20>meters</size>".
  static std::string MetersText(float value);

 private:
  void SetControlBtnsPositions();
  void SetControlBtns(bool arrows, bool steering, bool tilt);
  void SetColor(const ObjectRef& text, const ObjectRef& image, const glm::vec4& color);
  void SetColor(const ObjectRef& text, const glm::vec4& color);
  void PlayWarning();
  VehicleRegistry* registry() const;
  CarController* vehicle() const;
  FollowCamera* camera() const;

  bool listenersAdded_ = false;
};

/// Registers VehicleControlHandler's bound operations.
void RegisterVehicleControlOperations(OperationRegistry& registry);

}  // namespace bv
