/*
 * Assembles a drivable truck as a tree of objects under one root: a tractor with its physics,
 * three alternative trailer loads, lights, cosmetic anchors and camera seats. Dimensions come from
 * the shared design, and the physics is built first because the wheel visuals, the fitted look and
 * a camera seat read the wheels it produces. Trailers are placed from the same kingpin geometry
 * that their joints use, so each starts straight behind what pulls it. The last step hands the
 * finished parts to the player component, and the root is left inactive.
 */
#include "scenes/training_vehicle.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "assets/celebration_burst.h"
#include "assets/route_trucks.h"
#include "assets/route_trucks_wheels.h"
#include "assets/trailer_wheel_visuals.h"
#include "assets/training_vehicle_meshes.h"
#include "assets/vehicle_meshes.h"
#include "modes/player_in_modes.h"
#include "platform/engine/engine.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/truck_template.h"
#include "scenes/training_vehicle_design.h"
#include "scenes/truck_cosmetics.h"
#include "scenes/truck_materials.h"
#include "scenes/truck_parts.h"

namespace bv {
namespace {

// Adds one material to the common truck set, for the trailers' marker lamps. It is unlit, so scene
// lighting doesn't darken the lamps at night.
struct Looks : TruckMaterials {
  Looks() : TruckMaterials(MakeTruckMaterials()) {}
  MaterialPtr markers = [] {
    MaterialPtr m = MakeMaterial("MarkerLights", glm::vec4(1.0F));
    m->unlit = true;
    return m;
  }();
};

using truck_parts::Draw;
using truck_parts::Part;

// Built on the first call and then kept for the life of the program. Vehicles built later get the
// same material set, so a change to one of these materials shows on every part drawn with it.
const Looks& SharedLooks() {
  static const Looks looks;
  return looks;
}

void BuildTractorWheels(GameObject& root, const CarController& car, float radius) {
  const Looks& looks = SharedLooks();
  auto& visuals = root.AddComponent<assets::TruckWheelVisuals>();
  const MeshPtr single = assets::Wheel(radius, 0.34F);
  const MeshPtr dual = assets::Wheel(radius, 0.66F);
  // Visual wheels are appended in the order of car.wheels, so index i means the same wheel in both
  // lists.
  for (std::size_t i = 0; i < car.wheels.size(); ++i) {
    const WheelConfig& w = car.wheels[i];
    // The wheel starts 80% of the suspension's rest length below its mount, as if the spring were
    // already a fifth compressed. A rest length of 0.5 m would put it 0.4 m down.
    GameObject& wheel = Part(root, "Wheel" + std::to_string(i),
                             w.position - glm::vec3(0.0F, w.restLength * 0.8F, 0.0F));
    // A steer factor of exactly zero marks a fixed axle, which gets the wide 0.66 m twin tyre; a
    // wheel that steers at all gets the 0.34 m single.
    Draw(wheel, w.steerFactor == 0.0F ? dual : single, looks.white);
    visuals.wheels.emplace_back(&wheel);
  }
}

/// A trailer body under `parent` at `at` (the parent's frame), hitched by its kingpin to the
/// body on `hitchedTo`.
GameObject& BuildTrailer(GameObject& parent, const std::string& name,
                         const TrainingTrailerDesign& design, const glm::vec3& at,
                         GameObject& hitchedTo, float yawLimit) {
  const Looks& looks = SharedLooks();
  GameObject& o = Part(parent, name, at);
  Trailer& trailer = BuildSemiTrailer(o, design.physics);
  // Grip belongs to the training design and not to the layout, so it is set here, once
  // BuildSemiTrailer has created the wheels.
  for (WheelConfig& w : trailer.wheels) {
    w.grip = design.tyreGrip;
  }
  // Brakes and rolling resistance grow with the load, as the tractor's do.
  trailer.brakeForce = 5.0F * design.physics.mass;
  // Both forces are multiples of mass, so trailers of different weight slow alike: 11000 kg gives
  // 55000 of brake force and 3080 of drag.
  trailer.coastDrag = 0.28F * design.physics.mass;
  // The puller's components pick the hitch: a CarController means the tractor, anything else takes
  // the joint below. The puller must therefore be fully built before its trailer.
  if (auto* tractor = hitchedTo.GetComponent<CarController>()) {
    HitchTrailer(o, *tractor, KingpinPosition(design.physics), yawLimit);
  } else {
    // Behind another trailer: the same hitch, on the lead trailer's fifth wheel.
    auto& joint = o.AddComponent<ConfigurableJoint>();
    joint.connectedBody = &hitchedTo;
    joint.anchor = KingpinPosition(design.physics);
    joint.axis = {0, 1, 0};
    joint.angularXLimit = 12.0F;
    joint.angularZLimit = 4.0F;
    joint.solverIterations = 40;
    joint.SetAngularYLimit(yawLimit);
  }
  Draw(o, assets::TrainingTrailerBody(design.shape), looks.white).drawDistance = 400.0F;
  Draw(Part(o, "BrakeLamps", {}), assets::TrainingTrailerBrakeLamps(design.shape), looks.brakes,
       false);
  Draw(Part(o, "MarkerLamps", {}), assets::TrainingTrailerMarkerLamps(design.shape), looks.markers,
       false);
  auto& visuals = o.AddComponent<assets::TrailerWheelVisuals>();
  const MeshPtr dual = assets::Wheel(design.physics.wheelRadius, 0.62F);
  for (std::size_t i = 0; i < trailer.wheels.size(); ++i) {
    const WheelConfig& w = trailer.wheels[i];
    GameObject& wheel = Part(o, "Wheel" + std::to_string(i),
                             w.position - glm::vec3(0.0F, w.restLength * 0.8F, 0.0F));
    Draw(wheel, dual, looks.white);
    visuals.wheels.emplace_back(&wheel);
  }
  return o;
}

void BuildHeadLight(GameObject& root, const assets::RouteTruckLook& look,
                    const HeavyTruckLayout& s) {
  const Looks& looks = SharedLooks();
  const float half = s.chassisSize.z * 0.5F;
  GameObject& headLight = Part(root, "HeadLight", {0.0F, 0.0F, half + 0.3F});
  Draw(headLight, assets::HeadlightBeam(s.chassisSize.x + 2.5F, 26.0F), looks.beam, false);
  // The glow mesh is modelled in the tractor's frame, so this offset cancels the parent's: with a
  // 7.4 m chassis the parent sits at 4.0 and the child at -4.0, back on the root's origin.
  Draw(Part(headLight, "Glow", {0.0F, 0.0F, -half - 0.3F}), assets::RouteTruckHeadLamps(look),
       looks.lamps, false);
  truck_parts::AddHeadlightSpots(headLight, s);
  // Beam and glow hang under this one object, so a single switch turns both on or off. They start
  // off.
  headLight.SetActive(false);
}

}  // namespace

void BuildTrainingVehicle(GameObject& root) {
  namespace names = training_vehicle;
  const TrainingVehicleDesign& design = TrainingVehicle();
  const RouteTruckDesign& truck = design.truck;
  const HeavyTruckLayout& s = truck.physics;
  const Looks& looks = SharedLooks();
  // Nothing below switches the root back on; whoever asked for the vehicle must activate it.
  root.SetActive(false);
  root.SetTag("Player");

  CarController& car = BuildHeavyTruck(root, s);
  car.drivetrain = truck.drivetrain;
  if (auto* rb = root.GetComponent<Rigidbody>()) {
    rb->SetAngularDrag(0.4F);
  }
  const float deckTop = truck_parts::DeckTop(s);
  // The look is a local copy, and its cab length must be changed before the body, lamps and
  // headlights are made from it. Only the drawing shrinks, from 3.3 m to 2.9 m; the flag, eagle
  // and seat positions still use the collider's size.
  assets::RouteTruckLook look = truck_parts::FitLook(truck.look, s, car.wheels);
  // The cab drawn 0.4 m shorter than its collider: a day cab whose back clears the nose of
  // a trailer swinging on the fifth wheel.
  look.cabLength = s.cabSize.z - 0.4F;
  root.AddComponent<MeshRenderer>(assets::RouteTruckBody(look), looks.white).drawDistance = 400.0F;
  truck_parts::AddLamps(root, look, looks);
  BuildTractorWheels(root, car, s.wheelRadius);

  // The trailers ride as children of the tractor but simulate as bodies of their own.
  GameObject& semi1 = BuildTrailer(root, names::kSemiTrailer1, design.semiTrailer1,
                                   HitchedTrailerPosition(design.fifthWheel, design.semiTrailer1),
                                   root, design.hitchYawLimit);
  GameObject& semi2 = BuildTrailer(root, names::kSemiTrailer2, design.semiTrailer2,
                                   HitchedTrailerPosition(design.fifthWheel, design.semiTrailer2),
                                   root, design.hitchYawLimit);
  semi2.SetActive(false);
  // An empty holder at the tractor's origin: its children can use tractor coordinates, and hiding
  // it hides both trailers of the double.
  GameObject& doubleTrailer = Part(root, names::kDoubleSemiTrailer, {});
  const glm::vec3 leadAt = HitchedTrailerPosition(design.fifthWheel, design.doubleLead);
  GameObject& lead = BuildTrailer(doubleTrailer, names::kLeadTrailer, design.doubleLead, leadAt,
                                  root, design.hitchYawLimit);
  // The two trailers are siblings, so the rear one's offset from the lead is added to the lead's
  // own position. With the lead at z -3.875 and an offset of -5.15, the rear sits at -9.025.
  BuildTrailer(doubleTrailer, names::kRearTrailer, design.doubleRear,
               leadAt + HitchedTrailerPosition(design.doubleFifthWheel, design.doubleRear), lead,
               design.hitchYawLimit);

  // Cosmetics, where the route trucks carry them.
  const float half = s.chassisSize.z * 0.5F;
  const float roof = deckTop + s.cabSize.y;
  const float cabMid = half - s.cabSize.z * 0.5F;
  GameObject& flag = Part(root, "Flag", {s.chassisSize.x * 0.5F - 0.15F, roof, half - 0.25F});
  BuildTruckFlag(flag);
  flag.SetActive(false);
  GameObject& eagle = Part(root, "MyEagle", {-0.6F, roof + 3.0F, cabMid - 0.8F});
  BuildEagle(eagle);
  eagle.SetActive(false);
  const float floor = s.wheelRadius + 0.35F;
  // Centres the seat in the cab behind its foremost 1.6 m: 3.7 - 1.6 - 0.85 = 1.25 m ahead of the
  // origin.
  const float seatZ = half - 1.6F - (s.cabSize.z - 1.6F) * 0.5F;
  // The sill lies 49% of the way from the cab floor to the roof.
  const float sill = floor + (s.cabSize.y + deckTop - floor) * 0.49F;
  // The figure's anchor is its hips: its elbow then rests on the sill.
  GameObject& driver =
      Part(root, "VehicleDriver", {-s.chassisSize.x * 0.5F + 0.55F, sill - 0.4F, seatZ});
  BuildDriverFigure(driver);
  driver.SetActive(false);
  BuildHeadLight(root, look, s);

  // Seats of the follow camera's driver and wheel views.
  Part(root, "DriverView", {-s.chassisSize.x * 0.22F, deckTop + s.cabSize.y * 0.62F, half - 1.55F});
  // Placed relative to the first wheel, so the layout must yield at least one and list a front
  // wheel first.
  Part(root, "WheelView",
       {s.chassisSize.x * 0.5F + 0.6F, 0.9F, car.wheels.front().position.z - 1.2F});

  // Round the whole tractor and above it, so the wheel view of a finished level (low beside
  // the front wheel, looking back along the truck) sees it fly past, as do the other views.
  GameObject& particles = Part(root, names::kLevelCompleteParticles, {0.0F, roof, 0.0F});
  auto& burst = particles.AddComponent<assets::CelebrationBurst>();
  burst.spread = {3.5F, 0.3F, 4.0F};
  burst.upSpeed = 7.0F;
  burst.sideSpeed = 4.5F;
  particles.SetActive(false);

  auto& player = root.AddComponent<PlayerInModes>();
  player.Flag = flag;
  player.VehicleDriver = driver;
  player.MyEagle = eagle;
  // BuildHeadLight returns nothing, so its object is fetched by name. That call must come earlier,
  // and the name must match the one it gives.
  player.HeadLight = *root.FindChild("HeadLight");
  player.VehicleCameraDistance = truck.cameraDistance;
  player.VehicleCameraHeight = truck.cameraHeight;
  player.SemiTrailer1 = semi1;
  player.SemiTrailer2 = semi2;
  player.DoubleSemiTrailer = doubleTrailer;
  player.LevelCompleteParticles = particles;
}

void RegisterTrainingVehicleResource(Engine& engine) {
  // The lambda captures nothing, so it depends on no local that could go out of scope. Each call
  // builds a complete vehicle into the root it is given.
  engine.RegisterResource(training_vehicle::kResource,
                          [](GameObject& root) { BuildTrainingVehicle(root); });
}

}  // namespace bv
