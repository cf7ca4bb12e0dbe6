#pragma once

#include "platform/engine/game_object.h"
#include "platform/vehicle/wheel_set.h"

namespace bv {

class CarController;
class Trailer;

/// Spring and damper rates for `wheels` wheels that give the body a natural bounce of
/// `hertz` and the damping ratios asked for (compression, rebound).
SuspensionTuning SuspensionFor(int wheels, float hertz, float compressionRatio = 0.35F,
                               float reboundRatio = 0.5F);

/// A heavy truck's body and running gear, without visuals. Metres, kilograms.
struct HeavyTruckLayout {
  float mass = 9000.0F;
  /// Axles from front to back; the first `steeredAxles` steer, the rest are driven.
  int axles = 3;
  int steeredAxles = 1;
  float wheelbase = 4.6F;  // first to last axle
  float track = 2.05F;
  float wheelRadius = 0.52F;
  glm::vec3 chassisSize{2.5F, 1.1F, 7.2F};
  glm::vec3 cabSize{2.5F, 2.0F, 2.2F};
  /// A loaded truck's centre of mass sits about a metre up: it leans in bends and stays
  /// on its wheels.
  float centerOfMassHeight = 1.0F;
  /// Distance between neighbouring rear axles (metres); 0 spreads all axles evenly over
  /// the wheelbase.
  float rearAxleSpacing = 0.0F;
  /// Every axle driven (6x6), not only the rear ones.
  bool allWheelDrive = false;
  /// Suspension of the wheels; its stiffness sets the ride height the mounts allow for.
  SuspensionTuning suspension = SuspensionFor(6, 1.5F);
  float tyreGrip = 0.9F;
};

/// A semi-trailer: box, rear axles and the kingpin at the front.
struct SemiTrailerLayout {
  float mass = 8000.0F;
  int axles = 2;
  float length = 12.0F;
  glm::vec3 boxSize{2.5F, 2.6F, 12.0F};
  float wheelRadius = 0.5F;
  float track = 2.05F;
  /// Kingpin ahead of the trailer's centre (metres) and its height above the ground.
  float kingpinAhead = 5.2F;
  float kingpinHeight = 1.25F;
};

/// Adds Rigidbody, colliders (children "Chassis" and "Cab") and a CarController with its
/// wheels to `truck`, whose origin is on the ground under the truck's middle and whose
/// forward is +Z. Call it before the object wakes (in a builder or while inactive).
CarController& BuildHeavyTruck(GameObject& truck, const HeavyTruckLayout& truckBuild = {});

/// Adds Rigidbody, the box collider ("Box") and a Trailer with its wheels to `trailer`.
Trailer& BuildSemiTrailer(GameObject& trailer, const SemiTrailerLayout& truckBuild = {});

/// Where a tractor's fifth wheel sits in its frame for the template truck, where the
/// trailer's kingpin meets it.
glm::vec3 FifthWheelPosition(const HeavyTruckLayout& truck, const SemiTrailerLayout& trailer);
glm::vec3 KingpinPosition(const SemiTrailerLayout& trailer);

}  // namespace bv
