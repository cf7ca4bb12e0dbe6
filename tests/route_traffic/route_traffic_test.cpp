/*
 * Runs a complete route level in-process on a virtual clock and watches the traffic around a truck
 * that never drives off. Level creates the runtime, puts the traffic setting in its store, starts
 * it and reports through `started` whether the play scene came up. The test then advances it frame
 * by frame, samples the tagged traffic after each frame and keeps the extreme distances for its
 * checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/settings_store.h"
#include "platform/traffic/lane.h"
#include "platform/traffic/traffic_components.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenes/game_runtime.h"

namespace bv::test {
namespace {

// Ignores height, so an origin that sits above or below the lane line does not count as distance.
float Flat(glm::vec3 d) {
  return std::sqrt(d.x * d.x + d.z * d.z);
}

struct Level {
  explicit Level(int n, const std::string& traffic = "HIGH") {
    GameOptions options;
    options.dataDir =
        std::filesystem::temp_directory_path() /
        ("brimvale-route-traffic-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    // Cleared first so that nothing left under the same process id and level number reaches this
    // run.
    std::filesystem::remove_all(options.dataDir);
    std::filesystem::create_directories(options.dataDir);
    options.contentDir = std::string(BRIMVALE_SOURCE_DIR) + "/content";
    options.virtualClock = true;
    options.routeLevel = n;
    options.seed = 7;
    dataDir = options.dataDir;
    runtime = GameRuntime::Create(options);
    // Set between Create and Start, so the store already holds the intensity when the level
    // begins.
    runtime->engine().GetService<SettingsStore>()->SetString("TrafficIntensity", traffic);
    started = runtime->Start() && runtime->engine().activeSceneName() == "Play";
  }
  ~Level() {
    // The runtime is destroyed before its directory is removed. The error-code overload keeps a
    // failed removal from throwing out of the destructor.
    runtime.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }
  Engine& engine() { return runtime->engine(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Time moves before the frame runs; 60 rounds make one simulated second.
      runtime->virtualClock()->Advance(1.0 / 60.0);
      engine().RunFrame();
    }
  }
  CarController* truck() {
    auto* registry = engine().GetService<VehicleRegistry>();
    return registry != nullptr ? registry->activePlayerVehicle() : nullptr;
  }
  std::filesystem::path dataDir;
  std::unique_ptr<GameRuntime> runtime;
  bool started = false;
};

// The levels whose start lies beside the ring road, with heavy traffic: none is placed on or
// beside the parked truck, what drives past keeps clear of it and, through the junctions
// near the start, keeps to its lane.
TEST(RouteTraffic, ParkedTruckAtAStartBesideTheRingRoadIsLeftAlone) {
  struct Case {
    int level;
    const char* start;
  };
  const Case cases[] = {{5, "beside a ring-road junction"},
                        {9, "on the ring road"},
                        {13, "SeaPort4, by the harbour junction"}};
  for (const Case& c : cases) {
    Level level(c.level);
    ASSERT_TRUE(level.started) << c.start;
    level.Frames(1);
    CarController* truck = level.truck();
    ASSERT_NE(truck, nullptr) << c.start;
    const glm::vec3 start = truck->gameObject().WorldPosition();
    const auto traffic = level.engine().FindAllWithTag("Traffic", false);
    ASSERT_FALSE(traffic.empty()) << c.start;
    float nearest = 1e9F;
    for (GameObject* o : traffic) {
      nearest = std::min(nearest, Flat(o->WorldPosition() - start));
    }
    EXPECT_GE(nearest, 25.0F) << c.start;
    float offLane = 0.0F;
    int looked = 0;
    for (int f = 0; f < 60 * 20; ++f) {  // 20 s parked with the engine off
      level.Frames(1);
      for (GameObject* o : level.engine().FindAllWithTag("Traffic", false)) {
        auto* follower = o->GetComponent<PathFollower>();
        auto* mover = o->GetComponent<TrafficMover>();
        // Only enabled movers not marked far are held to their lane. `looked` counts samples, not
        // vehicles, and shows that the lane check below had something to measure.
        if (follower == nullptr || mover == nullptr || !mover->isActiveAndEnabled() ||
            mover->far()) {
          continue;
        }
        ++looked;
        offLane = std::max(offLane,
                           Flat(follower->lane->PointAt(follower->position) - o->WorldPosition()));
      }
    }
    EXPECT_GT(looked, 0) << c.start << ": traffic drove past";
    EXPECT_LT(offLane, 1.5F) << c.start << ": off its lane";
    EXPECT_LT(Flat(truck->gameObject().WorldPosition() - start), 1.0F)
        << c.start << ": the truck was pushed";
  }
}

}  // namespace
}  // namespace bv::test
