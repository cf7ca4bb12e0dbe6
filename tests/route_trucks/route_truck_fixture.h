/*
 * Builds a small level in code and runs the real level controller, truck and play UI in it. SetUp
 * fills the static game state and settings and only registers the scenes, so a test can still
 * change its truck, cargo or start before StartLevel loads the level. StartLevel also fetches the
 * pointers that the helpers below it use, so none of them may be called earlier. From then on a
 * test moves time with Frame or Steps, moves the truck with Place, and reads the results from the
 * UI, the physics and the collected errors.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ads_service.h"
#include "core/game_manager.h"
#include "core/my_cargo.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/in_memory_settings_store.h"
#include "platform/ui/image.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_registry.h"
#include "route/follow_player.h"
#include "route/play_ui.h"
#include "route/player.h"
#include "route/vehicles_manager.h"
#include "scenarios/flat_ground.h"
#include "scenes/route_trucks.h"

namespace bv::test {

/// A bare level scene with the real level controller: flat road, the starting points
/// "India1" and "SeaPort1" (harbour, inactive), the destination "SeaPort" with its stop zone
/// 200 m ahead, a deadly zone and a terrain slab to the side, the follow camera and the
/// traffic toggle volume. Stepped one physics step per frame.
class RouteTruckFixture : public ::testing::Test {
 protected:
  // Shared by Build, which places the zones, and by the tests, which teleport the truck into them.
  static constexpr float kStopZoneZ = 200.0F;
  static constexpr float kDeadlyZoneX = 60.0F;
  static constexpr float kTerrainX = -60.0F;

  void SetUp() override {
    // The game state is static and outlives a test, so it is reset before the values below are
    // written.
    GameManager::ResetSharedStateForNewRun();
    GameManager::TotalLevels = 16;
    GameManager::LevelToPlay = 1;
    GameManager::Truck = "SemiTruckForHeavyMachinery";
    GameManager::CargoItemName = "Excavator";
    GameManager::StartingPos = "India1";
    GameManager::FinalPoint = "SeaPort";
    settings = &engine.SetService<SettingsStore>(std::make_shared<InMemorySettingsStore>());
    InstallNoAdsService(engine);
    settings->SetString("DifficultyLevel", "Hard");
    settings->SetString("TrafficIntensity", "LOW");
    InstallVehicles(engine);
    RegisterRouteTruckResources(engine);
    // An empty scene to land in when a level gives up and goes back to loading.
    engine.RegisterScene("Loading", [](Scene&) {});
    engine.RegisterScene("Level", [this](Scene& s) { Build(s); });
    previousSink = SetLogSink([this](LogLevel level, std::string_view sub, std::string_view m) {
      // A level without the driving controls is fine here: they are not the truck's.
      if (level == LogLevel::Error && m.find("VehicleControlHandler") == std::string_view::npos) {
        errors.push_back(std::string(sub) + ": " + std::string(m));
      }
    });
  }
  // The installed sink captures this fixture, so it has to be replaced before the fixture is
  // destroyed.
  void TearDown() override { SetLogSink(previousSink); }

  /// Loads the level and runs its first frame (the level controller starts the run).
  void StartLevel() {
    // A failed ASSERT leaves only this function, not the calling test. A missing truck is no
    // failure here: `truck` and `car` are then null and the caller checks them.
    ASSERT_TRUE(engine.LoadSceneNow("Level"));
    Frame();
    ui = engine.FindFirstActive<PlayUI>();
    ASSERT_NE(ui, nullptr);
    truck = engine.FindWithTag("Player");
    car = truck != nullptr ? truck->GetComponent<CarController>() : nullptr;
  }

  void Frame() {
    clock.Advance(0.02);
    engine.RunFrame();
  }
  void Steps(int n) {
    // Counts physics steps, not frames: the target is the world's current total plus `n`. At 0.02
    // s a step, 50 steps are one second.
    auto* world = engine.GetService<PhysicsWorld>();
    const auto target = world->stats().steps + static_cast<std::uint64_t>(n);
    while (world->stats().steps < target) {
      Frame();
    }
  }
  float Fill() const { return ui->ParkingFillImage.get()->GetComponent<Image>()->fillAmount; }
  Rigidbody& TruckBody() const { return *truck->GetComponent<Rigidbody>(); }
  GameObject* CargoItem() const {
    GameObject* holder = truck->GetComponent<MyCargo>()->MyCargoItems.get();
    // Looks the item up by the current cargo name, so that name must stay what it was when the
    // level was loaded.
    return holder->FindChild(GameManager::CargoItemName);
  }
  /// Puts the truck at rest at a world point, facing +Z.
  void Place(const glm::vec3& at) { TruckBody().Teleport(at, glm::quat(1, 0, 0, 0)); }

  VirtualClock clock;
  Engine engine{clock};
  SettingsStore* settings = nullptr;
  PlayUI* ui = nullptr;
  GameObject* truck = nullptr;
  CarController* car = nullptr;
  std::vector<std::string> errors;
  GameObject* stopZone = nullptr;
  GameObject* deadlyZone = nullptr;

 private:
  static GameObject& Box(GameObject& parent, const std::string& name, const glm::vec3& at,
                         const glm::vec3& size, const std::string& tag, bool trigger) {
    GameObject& o = parent.AddChild(name);
    // The position is relative to the parent, so a box added at zero shares its parent's centre.
    o.local().position = at;
    o.SetTag(tag);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
  }

  void Build(Scene& s) {
    s.CreateRoot("GameManager").AddComponent<GameManager>().CurrentMode = "brimvalemode";
    GameObject& world = s.CreateRoot("World");
    GameObject& road = world.AddChild("Road");
    road.SetTag("Road");
    scenarios::AddFlatGround(road, 400.0F, 800.0F);
    Box(world, "TerrainSlab", {kTerrainX, 0.5F, 0.0F}, {20.0F, 1.0F, 40.0F}, "Terrain", false);
    deadlyZone =
        &Box(world, "Cliff", {kDeadlyZoneX, 2.0F, 0.0F}, {10.0F, 4.0F, 30.0F}, "GameOver", true);

    GameObject& starts = s.CreateRoot("StartingPoint");
    starts.AddChild("India1");
    GameObject& harbour = starts.AddChild("SeaPort1");
    harbour.local().position = {0.0F, 0.0F, -100.0F};
    // Left off so that the controller has to switch it on when a level starts here.
    harbour.SetActive(false);

    GameObject& finals = s.CreateRoot("FinalPoints");
    GameObject& destination = finals.AddChild("SeaPort");
    // The stop zone is a child of this object, so it is out of play until the destination is
    // switched on.
    destination.SetActive(false);
    // A stop zone of two overlapping boxes: the truck must still count once per step.
    stopZone = &Box(destination, "StopZone", {0.0F, 2.0F, kStopZoneZ}, {16.0F, 4.0F, 24.0F},
                    "FinalStop", true);
    // Along Z the outer box spans 188 to 212 m and this one 190 to 210 m, so a truck at the centre
    // touches both.
    Box(*stopZone, "Inner", {0.0F, 0.0F, 0.0F}, {10.0F, 4.0F, 20.0F}, "FinalStop", true);

    GameObject& directions = s.CreateRoot("LevelsDirections");
    directions.AddChild("LevelDirection (1)").SetActive(false);

    GameObject& manager = s.CreateRoot("VehiclesManager");
    manager.AddComponent<VehiclesManager>().StartingPoint = starts;

    GameObject& camera = s.CreateRoot("VehicleCamera");
    camera.AddComponent<FollowCamera>();
    GameObject& toggle = s.CreateRoot("TToggle");
    toggle.SetTag("TToggle");
    toggle.AddComponent<FollowPlayer>();

    GameObject& canvas = s.CreateRoot("Canvas");
    GameObject& panel = canvas.AddChild("PlayPanel");
    GameObject& parking = panel.AddChild("ParkingImage");
    parking.SetActive(false);
    auto& fill = parking.AddChild("ParkingFillImage").AddComponent<Image>();
    fill.fillMethod = Image::FillMethod::Radial360;
    fill.fillAmount = 0.0F;

    // The references are wired while the scene is built, before the frame in which the controller
    // starts the run.
    auto& playUi = s.CreateRoot("PlayUI").AddComponent<PlayUI>();
    playUi.PlayPanel = panel;
    playUi.ParkingImage = parking;
    playUi.ParkingFillImage = parking.FindChild("ParkingFillImage");
    playUi.FinalPoints = finals;
    playUi.vehiclesManager = manager;
    playUi.LevelsDirections = directions;
  }

  LogSink previousSink;
};

}  // namespace bv::test
