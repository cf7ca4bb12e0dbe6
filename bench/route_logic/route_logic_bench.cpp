// Game logic and physics of a route level without drawing: the game's own scene "Play" as
// `brimvale --automation --route-level N` runs it (null renderer, virtual clock), with
// "TrafficIntensity" "HIGH", the truck driven along its level's road by a small autopilot
// so that the toggle volume riding with it switches traffic on ahead and removes it behind.
//
//   BM_RouteLogicFrame   one 1/60 s engine frame per iteration (median, ms)
//   BM_RouteHeadlessPlay game seconds per wall second over whole stretches of driving
//
// Each run also reports the peak resident memory of the process (VmHWM, MB) and how much
// traffic drives (full or far path) or stands parked. Level 9 (a long road with the most
// traffic of the catalogue) unless BV_ROUTE_LEVEL names another;
// BV_CONTENT_DIR reads another content folder (to compare two builds on the same world),
// BV_TRAFFIC sets another traffic intensity ("OFF" shows what the rest of the level costs),
// BV_DIFFICULTY "Easy" or "Hard" (the default) whether the cargo is loose.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/settings/settings_store.h"
#include "platform/traffic/lane.h"
#include "platform/traffic/traffic_components.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenes/game_runtime.h"
#include "scenes/route_world_layout.h"

namespace bv {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

int LevelNumber() {
  const char* level = std::getenv("BV_ROUTE_LEVEL");
  return level != nullptr ? std::atoi(level) : 9;
}

// CPU time of this thread (ms): the machine is shared, so time spent waiting for a core is
// left out.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::atof(line.c_str() + 6) / 1024.0;
    }
  }
  return 0.0;
}

double Median(std::vector<double> v) {
  if (v.empty()) {
    return 0.0;
  }
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Drives the player's truck along the level's lane through the scripted input, as a player
// holding the pedals and steering would: aims at a point ahead, slows for bends.
class Autopilot {
 public:
  explicit Autopilot(Lane lane) : lane_(std::move(lane)) {}

  void Drive(Engine& engine) {
    auto* registry = engine.GetService<VehicleRegistry>();
    CarController* truck = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    if (truck == nullptr) {
      return;
    }
    if (!truck->engineRunning()) {
      truck->StartEngine();
    }
    const GameObject& o = truck->gameObject();
    const glm::vec3 p = o.WorldPosition();
    s_ = lane_.Project(p, s_ >= 0.0F ? s_ : -1.0F);
    const float kmh = truck->speed();
    const float v = kmh / 3.6F;
    // Pure pursuit: the arc through a point ahead on the lane.
    const float ahead = 9.0F + v * 0.6F;
    const glm::vec3 aim = lane_.PointAt(s_ + ahead);
    glm::vec3 fwd = o.Forward();
    fwd.y = 0.0F;
    fwd = glm::normalize(fwd + glm::vec3(0, 0, 1e-6F));
    glm::vec3 to = aim - p;
    to.y = 0.0F;
    const float alpha =
        std::atan2(glm::dot(glm::cross(fwd, to), glm::vec3(0, 1, 0)), glm::dot(fwd, to));
    const float wheel = std::atan(2.0F * truck->wheelbase() * std::sin(alpha) / ahead);
    const float lock = std::max(1.0F, truck->SteerLockAt(kmh)) * 0.0174533F;
    // Bends: about 1.5 m/s² sideways; anything solid ahead: stop short of it.
    const float bend = std::max(lane_.TurnAhead(s_, 10.0F + v * 2.0F), 1e-3F);
    float want = std::min(45.0F / 3.6F, std::sqrt(1.5F * 25.0F / bend));
    if (auto* world = engine.GetService<PhysicsWorld>()) {
      const float reach = 6.0F + v * v / 3.0F + v;
      const glm::vec3 front = p + glm::vec3(0, 1.5F, 0) + fwd * 7.5F;
      const auto hit =
          world->SweepBox(front, {1.2F, 0.6F, 0.5F}, std::atan2(fwd.x, fwd.z), fwd, reach,
                          layers::kVehicle | layers::kDynamic, truck->rigidbody());
      if (hit) {
        want = std::min(want, std::sqrt(3.0F * std::max(0.0F, hit->distance - 5.0F)));
      }
    }
    DrivingInput in;
    in.steer = std::clamp(wheel / lock, -1.0F, 1.0F);
    in.throttle = v < want - 0.5F ? 1.0F : 0.0F;
    in.brake = v > want + 1.0F ? std::clamp((v - want) * 0.3F, 0.2F, 1.0F) : 0.0F;
    registry->SetScriptedInput(in);
  }

  float travelled() const { return s_; }
  float length() const { return lane_.length(); }
  bool arrived() const { return s_ > lane_.length() - 20.0F; }

 private:
  Lane lane_;
  float s_ = -1.0F;
};

struct RunningLevel {
  ~RunningLevel() {
    runtime.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }
  std::filesystem::path dataDir;
  std::unique_ptr<GameRuntime> runtime;
  std::optional<Autopilot> autopilot;
  std::string error;

  Engine& engine() { return runtime->engine(); }
  void Frame() {
    autopilot->Drive(engine());
    runtime->virtualClock()->Advance(kFrame);
    engine().RunFrame();
  }
};

// A fresh level per benchmark: each one starts from the truck at its start.
std::unique_ptr<RunningLevel> StartLevel() {
  auto level = std::make_unique<RunningLevel>();
  const char* contentDir = std::getenv("BV_CONTENT_DIR");
  const std::filesystem::path content =
      contentDir != nullptr ? contentDir : std::string(BRIMVALE_SOURCE_DIR) + "/content";
  std::string error;
  const auto layout = LoadRouteWorldLayout(content, error);
  if (!layout) {
    level->error = "no route world layout: " + error;
    return level;
  }
  std::vector<glm::vec3> road = layout->LevelPath(LevelNumber());
  if (road.size() < 2) {
    level->error = "the layout has no road for this level";
    return level;
  }
  // The truck keeps to the left lane, as the default traffic side does.
  level->autopilot.emplace(Lane(OffsetPolyline(road, false, -layout->roadWidth * 0.25F), false));
  GameOptions options;
  options.dataDir = std::filesystem::temp_directory_path() /
                    ("brimvale-route-logic-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(options.dataDir);
  std::filesystem::create_directories(options.dataDir);
  options.contentDir = content;
  level->dataDir = options.dataDir;
  options.virtualClock = true;
  options.routeLevel = LevelNumber();
  level->runtime = GameRuntime::Create(options);
  Engine& e = level->engine();
  const char* traffic = std::getenv("BV_TRAFFIC");
  e.GetService<SettingsStore>()->SetString("TrafficIntensity",
                                           traffic != nullptr ? traffic : "HIGH");
  if (const char* difficulty = std::getenv("BV_DIFFICULTY")) {
    e.GetService<SettingsStore>()->SetString("DifficultyLevel", difficulty);
  }
  if (!level->runtime->Start() || e.activeSceneName() != "Play") {
    level->error = "the level scene did not load";
    return level;
  }
  // The level starts; traffic wakes round the truck.
  for (int i = 0; i < 30; ++i) {
    level->Frame();
  }
  return level;
}

struct TrafficCount {
  int driving = 0;
  int far = 0;
  int parked = 0;
};

TrafficCount CountTraffic(Engine& e) {
  TrafficCount n;
  for (GameObject* o : e.FindAllWithTag("Traffic", false)) {
    auto* mover = o->GetComponent<TrafficMover>();
    if (mover == nullptr || !mover->isActiveAndEnabled()) {
      ++n.parked;
    } else {
      ++n.driving;
      n.far += mover->far() ? 1 : 0;
    }
  }
  return n;
}

void BM_RouteLogicFrame(benchmark::State& state) {
  auto level = StartLevel();
  if (!level->error.empty()) {
    state.SkipWithError(level->error.c_str());
    return;
  }
  std::vector<double> ms;
  std::vector<double> cpu;
  std::vector<double> driving;
  std::vector<double> far;
  std::vector<double> parked;
  ms.reserve(4096);
  for (auto _ : state) {
    const auto t = Clock::now();
    const double c = ThreadCpuMs();
    level->Frame();
    cpu.push_back(ThreadCpuMs() - c);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    if (ms.size() % 60 == 0) {
      const TrafficCount n = CountTraffic(level->engine());
      driving.push_back(n.driving);
      far.push_back(n.far);
      parked.push_back(n.parked);
    }
  }
  state.counters["frame_ms_median"] = Median(ms);
  state.counters["frame_cpu_ms_median"] = Median(cpu);
  state.counters["frame_ms_p90"] = [&ms] {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0.0 : ms[ms.size() * 9 / 10];
  }();
  state.counters["traffic_driving_median"] = Median(driving);
  state.counters["traffic_far_median"] = Median(far);
  state.counters["traffic_parked_median"] = Median(parked);
  if (auto* world = level->engine().GetService<PhysicsWorld>()) {
    state.counters["broadphase_pairs"] = world->bullet().getPairCache()->getNumOverlappingPairs();
  }
  state.counters["road_m"] = level->autopilot->travelled();
  state.counters["level_road_m"] = level->autopilot->length();
  state.counters["peak_rss_mb"] = PeakResidentMb();
}
// 80 s of driving, from the harbour into the hills.
BENCHMARK(BM_RouteLogicFrame)->Iterations(4800)->Unit(benchmark::kMillisecond);

void BM_RouteHeadlessPlay(benchmark::State& state) {
  auto level = StartLevel();
  if (!level->error.empty()) {
    state.SkipWithError(level->error.c_str());
    return;
  }
  // Each iteration plays 10 s of the level as the headless driver does, frame by frame.
  constexpr int kFrames = 600;
  std::vector<double> ratio;
  std::vector<double> cpuRatio;
  auto* world = level->engine().GetService<PhysicsWorld>();
  int riding = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    const double c = ThreadCpuMs();
    for (int i = 0; i < kFrames; ++i) {
      level->Frame();
      riding += world != nullptr && world->stats().riding > 0 ? 1 : 0;
    }
    frames += kFrames;
    const double wall = std::chrono::duration<double>(Clock::now() - t).count();
    ratio.push_back(kFrames * kFrame / std::max(wall, 1e-9));
    cpuRatio.push_back(kFrames * kFrame * 1e3 / std::max(ThreadCpuMs() - c, 1e-6));
  }
  state.counters["times_real_time_median"] = Median(ratio);
  state.counters["times_real_time_cpu_median"] = Median(cpuRatio);
  // How much of the drive the cargo rode with the truck instead of being simulated.
  state.counters["cargo_riding_share"] = frames > 0 ? static_cast<double>(riding) / frames : 0.0;
  state.counters["road_m"] = level->autopilot->travelled();
  state.counters["arrived"] = level->autopilot->arrived() ? 1.0 : 0.0;
  state.counters["peak_rss_mb"] = PeakResidentMb();
}
BENCHMARK(BM_RouteHeadlessPlay)->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
