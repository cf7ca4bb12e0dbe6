#include "scenes/main_showroom.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "assets/route_trucks.h"
#include "assets/vehicle_meshes.h"
#include "core/my_cargo.h"
#include "menu/turntable.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/truck_template.h"
#include "scenes/route_trucks_designs.h"
#include "scenes/truck_cosmetics.h"
#include "scenes/truck_materials.h"
#include "scenes/truck_parts.h"

namespace bv {
namespace {

using truck_parts::Draw;
using truck_parts::Part;

struct ShowroomLooks : TruckMaterials {
  ShowroomLooks() : TruckMaterials(MakeTruckMaterials()) {}
  MaterialPtr glow = [] {
    MaterialPtr m = MakeMaterial("GarageLamp", {1.0F, 0.95F, 0.8F, 1.0F});
    m->unlit = true;
    return m;
  }();
};

const ShowroomLooks& Looks() {
  static const ShowroomLooks looks;
  return looks;
}

// The same running gear the drivable truck gets, read from an unwoken template so the
// display wheels sit exactly where the driven ones do.
std::vector<WheelConfig> WheelsOf(GameObject& scratch, const RouteTruckDesign& design) {
  GameObject& probe = scratch.AddChild(design.name);
  return BuildHeavyTruck(probe, design.physics).wheels;
}

// What a showroom truck carries that the menu shows and hides.
struct DisplayExtras {
  ObjectRef lights;
  ObjectRef flag;
  ObjectRef eagle;
};

// The country flag on the cab roof and the eagle above the cab, where the route truck of the
// same design carries them, both hidden until the menu shows them.
void AddDisplayCosmetics(GameObject& root, const RouteTruckDesign& design, float deckTop,
                         DisplayExtras& out) {
  const float half = design.physics.chassisSize.z * 0.5F;
  const float roof = deckTop + design.physics.cabSize.y;
  const float cabMid = half - design.physics.cabSize.z * 0.5F;
  GameObject& flag =
      Part(root, "Flag", {design.physics.chassisSize.x * 0.5F - 0.15F, roof, half - 0.25F});
  BuildTruckFlag(flag);
  flag.SetActive(false);
  out.flag = flag;
  GameObject& eagle = Part(root, "MyEagle", {-0.6F, roof + 3.0F, cabMid - 0.8F});
  BuildEagle(eagle);
  eagle.SetActive(false);
  out.eagle = eagle;
}

// A truck as a display piece: body, lamps, wheels and (optionally) its cargo items, all
// without physics; with `extras`, also its night lights, flag and eagle. Returns the root,
// inactive.
GameObject& BuildDisplayTruck(GameObject& parent, GameObject& scratch,
                              const RouteTruckDesign& design, bool withCargo,
                              DisplayExtras* extras) {
  const ShowroomLooks& looks = Looks();
  GameObject& root = parent.AddChild(design.name);
  root.SetActive(false);
  const std::vector<WheelConfig> wheels = WheelsOf(scratch, design);
  const float deckTop = truck_parts::DeckTop(design.physics);

  const assets::RouteTruckLook look = truck_parts::FitLook(design.look, design.physics, wheels);
  Draw(root, assets::RouteTruckBody(look), looks.white);
  truck_parts::AddLamps(root, look, looks);
  const MeshPtr single = assets::Wheel(design.physics.wheelRadius, 0.34F);
  const MeshPtr dual = assets::Wheel(design.physics.wheelRadius, 0.66F);
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const WheelConfig& w = wheels[i];
    const bool twin = design.dualRearTyres && w.steerFactor == 0.0F;
    Draw(Part(root, "Wheel" + std::to_string(i),
              {w.position.x, design.physics.wheelRadius, w.position.z}),
         twin ? dual : single, looks.white);
  }

  if (extras != nullptr) {
    const float half = design.physics.chassisSize.z * 0.5F;
    GameObject& lights = Part(root, "TruckLight", {0.0F, 0.0F, half + 0.3F});
    Draw(lights, assets::HeadlightBeam(design.physics.chassisSize.x + 2.5F, 14.0F), looks.beam,
         false);
    for (float side : {-0.8F, 0.8F}) {
      GameObject& lamp = Part(lights, side < 0.0F ? "LampLeft" : "LampRight", {side, 1.2F, 0.0F});
      lamp.local().rotation = glm::angleAxis(glm::radians(8.0F), glm::vec3(1.0F, 0.0F, 0.0F));
      auto& spot = lamp.AddComponent<SpotLight>();
      spot.range = 30.0F;
      spot.spotAngle = 70.0F;
      spot.intensity = 2.0F;
    }
    lights.SetActive(false);
    extras->lights = lights;
    AddDisplayCosmetics(root, design, deckTop, *extras);
  }

  GameObject& items = Part(root, "MyCargoItems", {});
  root.AddComponent<MyCargo>().MyCargoItems = items;
  for (std::size_t c = 0; c < design.cargo.size(); ++c) {
    const CargoItem& item = design.cargo[c];
    GameObject& o = items.AddChild(item.name);
    // On the stage every item waits for its level; in the showroom the first one rides.
    o.SetActive(!withCargo && c == 0);
    for (std::size_t i = 0; i < item.pieces.size(); ++i) {
      const CargoPiece& piece = item.pieces[i];
      GameObject& body = Part(o, item.name + " " + std::to_string(i + 1),
                              piece.at + glm::vec3(0.0F, deckTop + 0.02F, 0.0F));
      body.local().rotation = piece.rotation;
      Draw(body, piece.mesh, looks.white);
    }
  }
  return root;
}

MeshPtr GarageMesh() {
  MeshBuilder b("Garage");
  const glm::vec4 floor{0.32F, 0.33F, 0.35F, 1.0F};
  const glm::vec4 stripe{0.95F, 0.75F, 0.1F, 1.0F};
  const glm::vec4 wall{0.46F, 0.48F, 0.52F, 1.0F};
  const glm::vec4 frame{0.2F, 0.22F, 0.26F, 1.0F};
  b.Box({0.0F, -0.1F, 2.0F}, {48.0F, 0.2F, 48.0F}, floor);
  // Back wall and side walls of an open-fronted hall, the frame of its roof.
  b.Box({0.0F, 6.0F, -22.0F}, {60.0F, 12.0F, 0.5F}, wall);
  b.Box({-24.0F, 6.0F, 0.0F}, {0.5F, 12.0F, 44.0F}, wall);
  b.Box({24.0F, 6.0F, 0.0F}, {0.5F, 12.0F, 44.0F}, wall);
  for (float x = -20.0F; x <= 20.0F; x += 10.0F) {
    b.Box({x, 11.8F, 0.0F}, {0.4F, 0.4F, 44.0F}, frame);
    b.Box({x, 6.0F, -21.6F}, {0.6F, 12.0F, 0.4F}, frame);
  }
  // Painted bay lines beside the turntable.
  for (float x : {-13.0F, 13.0F}) {
    b.Box({x, 0.01F, -2.0F}, {0.25F, 0.02F, 18.0F}, stripe);
  }
  return b.Build();
}

MeshPtr TurntableMesh() {
  MeshBuilder b("Turntable");
  b.Cylinder({0.0F, 0.06F, 0.0F}, {0.0F, 1.0F, 0.0F}, 9.0F, 0.12F, 40, {0.2F, 0.21F, 0.24F, 1.0F},
             {0.26F, 0.27F, 0.3F, 1.0F});
  b.Cylinder({0.0F, 0.125F, 0.0F}, {0.0F, 1.0F, 0.0F}, 9.1F, 0.01F, 40, {0.95F, 0.75F, 0.1F, 1.0F},
             {0.95F, 0.75F, 0.1F, 1.0F});
  b.Cylinder({0.0F, 0.13F, 0.0F}, {0.0F, 1.0F, 0.0F}, 8.6F, 0.01F, 40, {0.26F, 0.27F, 0.3F, 1.0F},
             {0.26F, 0.27F, 0.3F, 1.0F});
  return b.Build();
}

MeshPtr GarageLampsMesh() {
  MeshBuilder b("GarageLamps");
  for (float x = -15.0F; x <= 15.0F; x += 7.5F) {
    b.Box({x, 11.4F, -6.0F}, {2.4F, 0.15F, 0.5F}, glm::vec4(1.0F));
    b.Box({x, 11.4F, 6.0F}, {2.4F, 0.15F, 0.5F}, glm::vec4(1.0F));
  }
  return b.Build();
}

GameObject& MakeCamera(Scene& scene, const char* name, glm::vec3 at, glm::vec3 lookAt, int depth) {
  GameObject& o = scene.CreateRoot(name);
  o.local().position = at;
  const glm::vec3 forward = glm::normalize(lookAt - at);
  o.local().rotation = glm::quatLookAtLH(forward, glm::vec3(0.0F, 1.0F, 0.0F));
  auto& camera = o.AddComponent<Camera>();
  camera.fieldOfView = 50.0F;
  camera.farClip = 600.0F;
  camera.depth = depth;
  return o;
}

}  // namespace

MainShowroom BuildMainShowroom(Scene& scene) {
  MainShowroom out;
  GameObject& sun = scene.CreateRoot("DirectionalLight");
  sun.local().rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(-0.4F, -0.8F, -0.45F)),
                                           glm::vec3(0.0F, 1.0F, 0.0F));
  sun.AddComponent<Light>();
  out.DirectionalLight = sun;

  GameObject& garage = scene.CreateRoot("Garage");
  // The hall's big surfaces neither cast shadows nor need them: the sun's shadow map stays
  // for the trucks on the turntable.
  Draw(garage, GarageMesh(), Looks().white, false);
  Draw(Part(garage, "Lamps", {}), GarageLampsMesh(), Looks().glow, false);

  // The trucks are built in the workshop's scratch corner first: an inactive template
  // never wakes, so its physics parts are never made.
  GameObject& scratch = scene.CreateRoot("TruckTemplates");
  scratch.SetActive(false);

  // Work lamps over the turntable, lit at night with the trucks' own lights.
  for (float x : {-7.0F, 7.0F}) {
    GameObject& lamp = Part(garage, x < 0.0F ? "WorkLampLeft" : "WorkLampRight", {x, 11.0F, 8.0F});
    lamp.local().rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(-x * 0.5F, -11.0F, -8.0F)),
                                              glm::vec3(0.0F, 0.0F, -1.0F));
    auto& spot = lamp.AddComponent<SpotLight>();
    spot.range = 26.0F;
    spot.spotAngle = 80.0F;
    spot.innerSpotAngle = 45.0F;
    spot.intensity = 1.4F;
    lamp.SetActive(false);
    out.TruckLights.emplace_back(lamp);
  }

  GameObject& table = scene.CreateRoot("Turntable");
  Draw(table, TurntableMesh(), Looks().white);
  table.AddComponent<Turntable>();
  GameObject& trucks = table.AddChild("DisplayTrucks");
  for (const RouteTruckDesign& design : RouteTruckDesigns()) {
    DisplayExtras extras;
    out.DisplayTrucks.emplace_back(BuildDisplayTruck(trucks, scratch, design, false, &extras));
    out.TruckLights.push_back(extras.lights);
    out.Flags.push_back(extras.flag);
    out.Eagles.push_back(extras.eagle);
  }

  GameObject& stage = scene.CreateRoot("LevelsTrucks");
  stage.local().rotation = glm::angleAxis(glm::radians(55.0F), glm::vec3(0.0F, 1.0F, 0.0F));
  stage.SetActive(false);
  for (const RouteTruckDesign& design : RouteTruckDesigns()) {
    out.StageTrucks.emplace_back(BuildDisplayTruck(stage, scratch, design, true, nullptr));
  }
  out.LevelsTrucks = stage;

  out.MainCamera = MakeCamera(scene, "MainCamera", {-13.0F, 5.5F, 15.0F}, {1.5F, 1.6F, 0.0F}, 0);
  GameObject& levelCamera =
      MakeCamera(scene, "LevelSelectionCamera", {-7.0F, 5.0F, 21.0F}, {8.0F, 1.6F, 0.0F}, 1);
  levelCamera.SetActive(false);
  out.LevelSelectionCamera = levelCamera;
  return out;
}

}  // namespace bv
