/*
 * Builds a complete route truck from a RouteTruckDesign, once each time the engine runs the
 * registered builder. BuildTruck lays down the physics truck first, because the look, the wheels
 * and the heights above the deck are derived from it, then hangs on bed colliders, cargo items,
 * driver, lights and view points. Last it stores the switchable parts and camera figures in the
 * Player component. The root, the cargo items and those switchable parts all start inactive.
 */
#include "scenes/route_trucks.h"

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "assets/route_trucks.h"
#include "assets/route_trucks_wheels.h"
#include "assets/vehicle_meshes.h"
#include "core/my_cargo.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/truck_template.h"
#include "route/on_fall.h"
#include "route/player.h"
#include "route/traffic_toggle.h"
#include "scenes/route_trucks_designs.h"
#include "scenes/truck_cosmetics.h"
#include "scenes/truck_materials.h"
#include "scenes/truck_parts.h"

namespace bv {

namespace {

// The truck body is drawn out to three times this distance, 270.
constexpr float kDrawDetailUntil = 90.0F;

using truck_parts::Draw;
using truck_parts::Part;

struct Looks : TruckMaterials {
  Looks() : TruckMaterials(MakeTruckMaterials()) {}
};

// Both shapes are raised by half their height, so a piece's origin is its underside and its
// position can be given as a height above the deck. A log of 0.6 m diameter gets radius 0.3 and
// its centre 0.3 up. A capsule takes its diameter from size.x and its length from size.z.
void AddCollider(GameObject& o, const CargoPiece& piece) {
  if (piece.shape == CargoPiece::Shape::CapsuleZ) {
    auto& c = o.AddComponent<CapsuleCollider>();
    c.radius = piece.size.x * 0.5F;
    c.height = piece.size.z;
    c.direction = 2;
    c.center = {0.0F, piece.size.x * 0.5F, 0.0F};
    c.friction = piece.friction;
  } else {
    auto& c = o.AddComponent<BoxCollider>();
    c.size = piece.size;
    c.center = {0.0F, piece.size.y * 0.5F, 0.0F};
    c.friction = piece.friction;
  }
}

// A cargo item: inactive until the level picks it. A single piece is the item's own
// body; several pieces are bodies of their own, so a load of sacks can spill.
void BuildCargoItem(GameObject& holder, const CargoItem& item, float deckTop, const Looks& looks) {
  GameObject& o = holder.AddChild(item.name);
  o.SetActive(false);
  const bool single = item.pieces.size() == 1;
  for (std::size_t i = 0; i < item.pieces.size(); ++i) {
    const CargoPiece& piece = item.pieces[i];
    // Design heights count from the deck; the extra 2 cm starts the piece just clear of it.
    const glm::vec3 at = piece.at + glm::vec3(0.0F, deckTop + 0.02F, 0.0F);
    // With several pieces the item stays at the holder's origin as a plain parent and the numbered
    // children carry the bodies, so activating the item brings in the whole load.
    GameObject& body = single ? o : Part(o, item.name + " " + std::to_string(i + 1), at);
    if (single) {
      o.local().position = at;
      o.local().rotation = piece.rotation;
    } else {
      body.local().rotation = piece.rotation;
    }
    auto& rb = body.AddComponent<Rigidbody>();
    rb.SetMass(piece.mass);
    rb.SetAngularDrag(0.2F);
    AddCollider(body, piece);
    Draw(body, piece.mesh, looks.white);
  }
}

void BuildWheels(GameObject& root, const CarController& car, const RouteTruckDesign& design,
                 const Looks& looks) {
  auto& visuals = root.AddComponent<assets::TruckWheelVisuals>();
  const MeshPtr single = assets::Wheel(design.physics.wheelRadius, 0.34F);
  const MeshPtr dual = assets::Wheel(design.physics.wheelRadius, 0.66F);
  // The visuals are added in the order of car.wheels, so entry i of both lists is the same wheel.
  for (std::size_t i = 0; i < car.wheels.size(); ++i) {
    const WheelConfig& w = car.wheels[i];
    // A wheel that does not steer counts as a rear one here, and gets the 0.66 m wide mesh if the
    // design has twin tyres.
    const bool twin = design.dualRearTyres && w.steerFactor == 0.0F;
    GameObject& wheel = Part(root, "Wheel" + std::to_string(i),
                             w.position - glm::vec3(0.0F, w.restLength * 0.8F, 0.0F));
    Draw(wheel, twin ? dual : single, looks.white);
    visuals.wheels.emplace_back(&wheel);
  }
}

void BuildTruck(GameObject& root, const RouteTruckDesign& design) {
  // Made when the first truck is built and shared by all later ones.
  static const Looks looks;
  // Switched off before anything is attached, so a half-built truck is never active.
  root.SetActive(false);
  root.SetTag("Player");
  CarController& car = BuildHeavyTruck(root, design.physics);
  car.drivetrain = design.drivetrain;
  if (auto* rb = root.GetComponent<Rigidbody>()) {
    rb->SetAngularDrag(0.4F);
  }
  const float deckTop = truck_parts::DeckTop(design.physics);

  // Needs the wheels that BuildHeavyTruck has just placed, so it cannot move above that call.
  const assets::RouteTruckLook look = truck_parts::FitLook(design.look, design.physics, car.wheels);
  auto& body = root.AddComponent<MeshRenderer>(assets::RouteTruckBody(look), looks.white);
  body.drawDistance = kDrawDetailUntil * 3.0F;
  truck_parts::AddLamps(root, look, looks);
  BuildWheels(root, car, design, looks);

  // Bed walls, stakes and cradles hold the load; they are part of the truck's body.
  GameObject& bed = Part(root, "Bed", {});
  for (const BedWall& wall : design.bedWalls) {
    auto& c =
        Part(bed, "Wall", wall.centre + glm::vec3(0.0F, deckTop, 0.0F)).AddComponent<BoxCollider>();
    c.size = wall.size;
  }
  // BuildHeavyTruck must have made children with exactly these names, as the result of the search
  // is used unchecked.
  for (const char* part : {"Chassis", "Cab"}) {
    root.FindChild(part)->AddComponent<OnFall>();
  }

  GameObject& items = Part(root, "MyCargoItems", {});
  root.AddComponent<MyCargo>().MyCargoItems = items;
  for (const CargoItem& item : design.cargo) {
    BuildCargoItem(items, item, deckTop, looks);
  }

  // The truck is centred on z = 0 with the cab at the front: a 7.2 m chassis with a 2 m cab has
  // its front at 3.6 and the middle of the cab at 2.6.
  const float half = design.physics.chassisSize.z * 0.5F;
  const float roof = deckTop + design.physics.cabSize.y;
  const float cabMid = half - design.physics.cabSize.z * 0.5F;
  auto& player = root.AddComponent<Player>();
  // The flag stands on the cab roof's near corner on the co-driver's side, where the follow
  // camera sees it wave against the sky.
  GameObject& flag =
      Part(root, "Flag", {design.physics.chassisSize.x * 0.5F - 0.15F, roof, half - 0.25F});
  BuildTruckFlag(flag);
  flag.SetActive(false);
  GameObject& eagle = Part(root, "MyEagle", {-0.6F, roof + 3.0F, cabMid - 0.8F});
  BuildEagle(eagle);
  eagle.SetActive(false);
  // In the cab behind its side window, the elbow on the sill.
  const float floor = design.physics.wheelRadius + 0.35F;
  const float cabLength = design.physics.cabSize.z;
  // A bonnet takes the first 1.6 m of the cab's length and the seat goes in the middle of the
  // rest: with a 12 m chassis and a 3.6 m cab, 6.0 - 1.6 - 1.0 = 3.4. Other cabs seat the driver
  // 40 % of the way back from the front.
  const float seatZ = design.look.cab == assets::CabShape::Bonnet
                          ? half - 1.6F - (cabLength - 1.6F) * 0.5F
                          : half - cabLength * 0.4F;
  // The sill lies 49 % of the way from the cab floor to the roof.
  const float sill = floor + (design.physics.cabSize.y + deckTop - floor) * 0.49F;
  // The figure's anchor is its hips: its elbow then rests on the sill.
  GameObject& driver = Part(root, "VehicleDriver",
                            {-design.physics.chassisSize.x * 0.5F + 0.4F, sill - 0.4F, seatZ});
  BuildDriverFigure(driver);
  driver.SetActive(false);
  GameObject& headLight = Part(root, "HeadLight", {0.0F, 0.0F, half + 0.3F});
  Draw(headLight, assets::HeadlightBeam(design.physics.chassisSize.x + 2.5F, 26.0F), looks.beam,
       false);
  // The lamp mesh is laid out in the truck's own coordinates, so this offset cancels the position
  // of its parent. As a child of the headlight object it switches together with the beam.
  Draw(Part(headLight, "Glow", {0.0F, 0.0F, -half - 0.3F}), assets::RouteTruckHeadLamps(look),
       looks.lamps, false);
  truck_parts::AddHeadlightSpots(headLight, design.physics);
  headLight.SetActive(false);

  // Where the follow camera's driver and wheel views sit on this truck: just ahead of the
  // windscreen (so the cab never hides the road) and low beside the front wheel.
  const float screen =
      design.look.cab == assets::CabShape::Bonnet ? half - 1.6F + 0.05F : half + 0.08F;
  Part(root, "DriverView",
       {-design.physics.chassisSize.x * 0.22F, deckTop + design.physics.cabSize.y * 0.62F, screen});
  // Placed from the first wheel in the list, so that one must be a front wheel and the list must
  // not be empty.
  Part(root, "WheelView",
       {design.physics.chassisSize.x * 0.5F + 0.6F, 0.9F, car.wheels.front().position.z - 1.2F});

  player.Flag = flag;
  player.MyEagle = eagle;
  player.VehicleDriver = driver;
  player.HeadLight = headLight;
  player.Y_Diff = design.yDiff;
  player.VehicleCameraDistance = design.cameraDistance;
  player.VehicleCameraHeight = design.cameraHeight;
  player.VehicleCameraPitch = design.cameraPitch;
}

}  // namespace

void RegisterRouteTruckResources(Engine& engine) {
  engine.operations().Register<TrafficToggle>(std::string(TrafficToggle::kTypeName), "OnOrOff",
                                              &TrafficToggle::OnOrOff);
  for (const RouteTruckDesign& design : RouteTruckDesigns()) {
    // The builder keeps its own copy of the design and builds a fresh truck on the root it is
    // given at each call.
    engine.RegisterResource(design.name, [design](GameObject& root) { BuildTruck(root, design); });
  }
}

}  // namespace bv
