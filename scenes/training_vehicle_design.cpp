#include "scenes/training_vehicle_design.h"

#include <algorithm>

namespace bv {
namespace {

constexpr const char* kSourceDesign = "SemiTruckForHeavyMachinery";

RouteTruckDesign Tractor() {
  const std::vector<RouteTruckDesign>& designs = RouteTruckDesigns();
  auto it = std::find_if(designs.begin(), designs.end(),
                         [](const RouteTruckDesign& d) { return d.name == kSourceDesign; });
  RouteTruckDesign d = it != designs.end() ? *it : designs.front();
  d.name = "TrainingTractor";
  d.cargo.clear();
  d.bedWalls.clear();
  // A three-axle tractor: the route semi's cab and drivetrain on a short chassis. Its own
  // mass is moderate against the trailers' so the hitch stays stiff.
  HeavyTruckLayout& s = d.physics;
  s.mass = 9000.0F;
  s.axles = 3;
  s.steeredAxles = 1;
  s.wheelbase = 4.3F;
  s.rearAxleSpacing = 1.35F;
  s.chassisSize = {2.55F, 0.45F, 7.4F};
  s.cabSize = {2.5F, 2.1F, 3.3F};
  s.centerOfMassHeight = 1.0F;
  s.suspension = SuspensionFor(6, 1.5F);
  // A training tractor pulls away gently and keeps the route semi's gearbox: less torque than
  // the road truck, a slow top speed for the training ground, a calm reverse and brakes for
  // the tractor's share of the weight.
  d.drivetrain.peakTorque = 2200.0F;
  d.drivetrain.maxSpeed = 70.0F;
  d.drivetrain.maxReverseSpeed = 12.0F;
  d.drivetrain.brakeForce = 5.0F * s.mass;
  d.drivetrain.handbrakeForce = 6.0F * s.mass;
  d.drivetrain.coastDrag = 0.28F * s.mass;
  d.drivetrain.maxSteerAngle = 38.0F;
  d.look.bed = assets::BedKind::FifthWheel;
  d.look.paint = {0.12F, 0.3F, 0.68F, 1.0F};
  d.yDiff = 0.3F;
  // Far and high enough behind the bare tractor to see the course ahead over its cab.
  d.cameraDistance = 14.0F;
  d.cameraHeight = 4.5F;
  return d;
}

float DeckTop(const HeavyTruckLayout& s) {
  return s.wheelRadius + 0.35F + s.chassisSize.y;
}

// Rear axles from the tractor's wheel layout (as BuildHeavyTruck places them).
float RearGroupMiddle(const HeavyTruckLayout& s) {
  const float front = s.wheelbase * 0.5F + 0.4F;
  const float last = front - s.wheelbase;
  const float first = last + s.rearAxleSpacing * static_cast<float>(s.axles - 1 - s.steeredAxles);
  return (first + last) * 0.5F;
}

TrainingTrailerDesign Trailer(assets::TrainingTrailerLook look, float length, int axles, float mass,
                              float kingpinHeight, const glm::vec4& colour) {
  TrainingTrailerDesign t;
  SemiTrailerLayout& p = t.physics;
  p.mass = mass;
  p.axles = axles;
  p.length = length;
  p.boxSize = {2.5F, look == assets::TrainingTrailerLook::Tipper ? 1.7F : 2.7F, length};
  p.wheelRadius = 0.5F;
  p.track = 2.05F;
  // The kingpin 1.2 m behind the front: the nose clears the cab when the trailer swings.
  p.kingpinAhead = length * 0.5F - 1.2F;
  p.kingpinHeight = kingpinHeight;
  t.shape.look = look;
  t.shape.length = length;
  t.shape.width = p.boxSize.x;
  t.shape.deckBottom = kingpinHeight;
  t.shape.colour = colour;
  t.shape.kingpinZ = p.kingpinAhead;
  t.shape.wheelRadius = p.wheelRadius;
  // As BuildSemiTrailer places the axles: 1.6 m from the back, 1.3 m apart.
  t.shape.axleRearZ = -length * 0.5F + 1.6F;
  t.shape.axleFrontZ = t.shape.axleRearZ + 1.3F * static_cast<float>(std::max(0, axles - 1));
  // The body's front 1 m ahead of the kingpin: swinging, its corners stay clear of the cab.
  t.shape.frontInset = 0.2F;
  return t;
}

TrainingVehicleDesign Build() {
  TrainingVehicleDesign d;
  d.truck = Tractor();
  const HeavyTruckLayout& s = d.truck.physics;
  const float deck = DeckTop(s);
  d.truck.look.fifthWheelZ = RearGroupMiddle(s) + 0.3F;
  d.fifthWheel = {0.0F, deck, d.truck.look.fifthWheelZ};

  const glm::vec4 orange{0.95F, 0.5F, 0.08F, 1.0F};
  d.semiTrailer1 = Trailer(assets::TrainingTrailerLook::Box, 12.0F, 3, 11000.0F, deck, orange);
  d.semiTrailer2 = Trailer(assets::TrainingTrailerLook::Flatbed, 13.6F, 3, 12500.0F, deck,
                           glm::vec4(0.2F, 0.45F, 0.25F, 1.0F));
  d.doubleLead =
      Trailer(assets::TrainingTrailerLook::LeadWithFifthWheel, 8.6F, 2, 8000.0F, deck, orange);
  // The lead's fifth wheel sits over its axles, a little above its deck.
  const float leadDeckTop = deck + 0.22F;
  d.doubleLead.shape.fifthWheelZ =
      (d.doubleLead.shape.axleFrontZ + d.doubleLead.shape.axleRearZ) * 0.5F + 0.2F;
  d.doubleFifthWheel = {0.0F, leadDeckTop, d.doubleLead.shape.fifthWheelZ};
  d.doubleRear = Trailer(assets::TrainingTrailerLook::Tipper, 9.0F, 2, 8000.0F, leadDeckTop,
                         glm::vec4(0.85F, 0.7F, 0.1F, 1.0F));
  return d;
}

}  // namespace

const TrainingVehicleDesign& TrainingVehicle() {
  static const TrainingVehicleDesign design = Build();
  return design;
}

glm::vec3 HitchedTrailerPosition(const glm::vec3& fifthWheel,
                                 const TrainingTrailerDesign& trailer) {
  return {0.0F, 0.0F, fifthWheel.z - trailer.physics.kingpinAhead};
}

float TrainingVehicleFrontReach(const TrainingVehicleDesign& design) {
  return design.truck.physics.chassisSize.z * 0.5F + 0.3F;
}

float TrainingVehicleRearReach(const TrainingVehicleDesign& design, TrainingHitch hitch) {
  const float tractor = design.truck.physics.chassisSize.z * 0.5F;
  auto rearOf = [](const glm::vec3& fifth, const TrainingTrailerDesign& t) {
    return -(HitchedTrailerPosition(fifth, t).z - t.physics.length * 0.5F);
  };
  switch (hitch) {
    case TrainingHitch::SemiTrailer1:
      return std::max(tractor, rearOf(design.fifthWheel, design.semiTrailer1));
    case TrainingHitch::SemiTrailer2:
      return std::max(tractor, rearOf(design.fifthWheel, design.semiTrailer2));
    case TrainingHitch::Double: {
      const float leadZ = HitchedTrailerPosition(design.fifthWheel, design.doubleLead).z;
      const glm::vec3 fifth = design.doubleFifthWheel + glm::vec3(0.0F, 0.0F, leadZ);
      return std::max(tractor, rearOf(fifth, design.doubleRear));
    }
    case TrainingHitch::None:
      break;
  }
  return tractor;
}

}  // namespace bv
