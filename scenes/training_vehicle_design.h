#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "assets/training_vehicle_meshes.h"
#include "platform/vehicle/truck_template.h"
#include "scenes/route_trucks_designs.h"

namespace bv {

/// One trailer of the training truck: its physics and its look.
struct TrainingTrailerDesign {
  SemiTrailerLayout physics;
  assets::TrainingTrailerShape shape;
  /// Side grip of its tyres; the trailer follows the truck through them.
  float tyreGrip = 0.9F;
};

/// The truck of the checkpoint modes: the tractor of the route's heavy-machinery semi (its
/// engine, gearbox, brakes, cab and paint) on a short tractor chassis with a fifth wheel, and
/// the trailers it can pull. Every position is in metres in the frame of the part named,
/// +Z forward, origin on the ground under its middle.
struct TrainingVehicleDesign {
  RouteTruckDesign truck;
  /// Where the trailer's kingpin meets the tractor.
  glm::vec3 fifthWheel{0.0F};
  TrainingTrailerDesign semiTrailer1;
  TrainingTrailerDesign semiTrailer2;
  /// The double: a lead trailer with its own fifth wheel (in the lead's frame) and the
  /// trailer behind it.
  TrainingTrailerDesign doubleLead;
  TrainingTrailerDesign doubleRear;
  glm::vec3 doubleFifthWheel{0.0F};
  /// How far a hitch may swing each way before it stops (degrees): a jack-knife stop just
  /// before the trailer's nose would reach the cab.
  float hitchYawLimit = 72.0F;
};

const TrainingVehicleDesign& TrainingVehicle();

/// Where a trailer's origin sits in the frame of the part that carries it, hitched straight.
glm::vec3 HitchedTrailerPosition(const glm::vec3& fifthWheel, const TrainingTrailerDesign& trailer);

/// What the tractor pulls.
enum class TrainingHitch { None, SemiTrailer1, SemiTrailer2, Double };

/// How far the vehicle reaches behind and ahead of the tractor's origin, hitched straight
/// (metres, positive): for laying out bays and pickups.
float TrainingVehicleRearReach(const TrainingVehicleDesign& design, TrainingHitch hitch);
float TrainingVehicleFrontReach(const TrainingVehicleDesign& design);

}  // namespace bv
