#pragma once

#include <cstdint>

#include "platform/engine/object_ref.h"
#include "platform/engine/task.h"

namespace bv {

class CarController;
class PlayUI;

/// The route truck: registers itself as the player's vehicle, points the follow camera at
/// itself, shows the cosmetics the player has unlocked, loads the level's cargo, and ends
/// the run: complete after standing in the destination's stop zone ("FinalStop") for about
/// 99 physics steps, failed on entering a deadly zone ("GameOver"). The truck object
/// carries the tag "Player".
class Player : public Component {
  BV_COMPONENT(Player)

 public:
  ObjectRef Flag;
  ObjectRef MyEagle;
  ObjectRef VehicleDriver;
  ObjectRef HeadLight;
  /// Height above the starting point at which this truck is placed (metres).
  float Y_Diff = 0.3F;
  /// Third-person camera distance and height for this truck (metres); also what the
  /// camera adjustment's reset restores.
  float VehicleCameraDistance = 7.5F;
  float VehicleCameraHeight = 1.5F;
  /// How far the third-person camera looks down (degrees): a camera high over a tall truck
  /// tilts more, so the truck's tail stays in the picture under the road ahead.
  float VehicleCameraPitch = 5.0F;

  /// The truck's car controller and the level controller, found by SetupTruck (null
  /// before, or when gone).
  CarController* carController() const;
  PlayUI* playui() const;

  /// Called right after the truck is created and activated. False when the cargo named
  /// by the game state is not on this truck (logged; the game goes back to "Loading").
  bool SetupTruck();

  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerStay(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

  /// The stop indicator drains by 0.01 per frame once the truck has left the stop zone.
  Task RollBack();

 private:
  /// The traffic toggle volume follows the truck.
  void FollowTrafficToggle();
  /// The brake lamps light with the level's brake-light material.
  void UseLevelBrakeLights(const PlayUI* ui);

  std::uint64_t controllerId_ = 0;
  std::uint64_t playuiId_ = 0;
  // The physics step whose stop-zone stay was counted: a truck counts once per step
  // however many of its colliders, or zone boxes, touch.
  std::uint64_t countedStep_ = 0;
};

}  // namespace bv
