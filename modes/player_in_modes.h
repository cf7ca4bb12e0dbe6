#pragma once

#include <cstdint>

#include "core/checkpoint_mode.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class CarController;
class FollowCamera;
class ModeLevelProgress;
class ModePlayHandler;
class Rigidbody;

/// The truck of the checkpoint modes (resource "TrainingVehicle", tag "Player"). Set up by
/// the level controller: it starts at the level's "VehiclePosition", registers with the
/// vehicle package, points the follow camera at itself, carries the trailer the level needs
/// and shows the unlocked cosmetics. Its triggers count the checkpoints ("checkpoint"),
/// hitch the training trailer ("trainingtrailer") and judge the stop in the final checkpoint
/// ("checkpointfinal"): below 5 km/h; in advanced training and parking also centred within
/// 0.4 m on world X and straight within 5.625 degrees, finishing below 3 km/h.
class PlayerInModes final : public Component, public CheckpointTruck {
  BV_COMPONENT(PlayerInModes)

 public:
  /// Camera distance and height (metres) with a trailer hitched.
  static constexpr float kTrailerCameraDistance = 32.0F;
  static constexpr float kDoubleTrailerCameraDistance = 45.0F;
  static constexpr float kTrailerCameraHeight = 6.0F;
  /// Objects of the truck and its trailers that carry brake-lamp meshes.
  static constexpr const char* kBrakeLamps = "BrakeLamps";

  ObjectRef Flag;
  ObjectRef VehicleDriver;
  ObjectRef MyEagle;
  ObjectRef HeadLight;
  /// The level controller's object, given at setup.
  ObjectRef playui;
  /// Third-person camera distance and height for this truck (metres); what the camera
  /// adjustment's reset restores.
  float VehicleCameraDistance = 7.5F;
  float VehicleCameraHeight = 1.5F;
  ObjectRef SemiTrailer1;
  ObjectRef SemiTrailer2;
  ObjectRef DoubleSemiTrailer;
  ObjectRef LevelCompleteParticles;

  /// Found at setup; null before or once gone.
  FollowCamera* vehicleCamera() const;
  CarController* carController() const;
  Rigidbody* _rigidbody() const;

  /// Called once by the level controller right after creating the truck, before showing it.
  void SetupVehicle(Component& levelController) override;

  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerStay(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

 private:
  /// Stores the values and applies them to the follow camera.
  void CameraConfig(float distance, float height);
  void FitTrailers();
  void ShowCosmetics();
  void UseLevelBrakeLights();
  ModePlayHandler* PlayHandler() const;
  ModeLevelProgress* ProgressAbove(const GameObject& trigger) const;
  void FinishOrFail(ModeLevelProgress& progress);
  void JudgeParking(GameObject& trigger);
  CheckpointLevelController* controller() const;

  std::uint64_t cameraId_ = 0;
  std::uint64_t carId_ = 0;
  std::uint64_t bodyId_ = 0;
  std::uint64_t playuiComponentId_ = 0;
  bool finished_ = false;
};

}  // namespace bv
