#include "scenes/route_trucks.h"

#include <string>

#include "assets/vehicle_meshes.h"
#include "core/my_cargo.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/truck_template.h"
#include "route/on_fall.h"
#include "route/player.h"

namespace bv {

namespace {

void BuildTruck(GameObject& root) {
  root.SetActive(false);
  root.SetTag("Player");
  HeavyTruckSpec spec;
  BuildHeavyTruck(root, spec);
  const MaterialPtr white = MakeMaterial("Vertex", glm::vec4(1.0F));
  root.AddComponent<MeshRenderer>(assets::TruckCab(), white);
  for (const char* part : {"Chassis", "Cab"}) {
    root.FindChild(part)->AddComponent<OnFall>();
  }
  auto& player = root.AddComponent<Player>();
  GameObject& items = root.AddChild("MyCargoItems");
  root.AddComponent<MyCargo>().MyCargoItems = items;
  for (const char* name : {"Excavator", "Bulldozer", "Road Roller"}) {
    GameObject& item = items.AddChild(name);
    item.SetActive(false);
    GameObject& piece = item.AddChild("Piece");
    piece.local().position = {0.0F, 2.4F, -1.5F};
    piece.AddComponent<Rigidbody>().SetMass(800.0F);
    piece.AddComponent<BoxCollider>().size = {1.6F, 1.2F, 2.0F};
    piece.AddComponent<MeshRenderer>(assets::Container(2.0F), white);
  }
  for (const char* name : {"Flag", "MyEagle", "VehicleDriver", "HeadLight"}) {
    GameObject& o = root.AddChild(name);
    o.SetActive(false);
  }
  player.Flag = root.FindChild("Flag");
  player.MyEagle = root.FindChild("MyEagle");
  player.VehicleDriver = root.FindChild("VehicleDriver");
  player.HeadLight = root.FindChild("HeadLight");
  player.Y_Diff = 0.3F;
}

}  // namespace

void RegisterRouteTruckResources(Engine& engine) {
  for (const char* name :
       {"SemiTruckForHeavyMachinery", "IndianTruck", "SemiTruckCarrierTruckOpen",
        "SuperHeavyLogHauler", "HeavyCarrierTruck6x6", "TankerTruck", "SuperCargoTruck"}) {
    engine.RegisterResource(name, BuildTruck);
  }
}

}  // namespace bv
