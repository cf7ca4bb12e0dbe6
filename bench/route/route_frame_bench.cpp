// Frame time of a route level at 1280×720 on the shipped route world: land, roads, props,
// a truck driving its level's road at 50 km/h with the camera behind it, and traffic at
// the "HIGH" density switched on by the toggle volume that rides with the truck. Each
// iteration is one frame on a virtual clock, split into logic, physics and drawing (until
// the GL driver has finished). Run with LP_NUM_THREADS=2 for a two-core budget.
//
// `bench_route --screenshots DIR` writes day.png and night.png of the same view instead.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "assets/vehicle_meshes.h"
#include "bench/common/bench_gl.h"
#include "bench/common/frame_loop.h"
#include "bench/common/frame_timing.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_io.h"
#include "platform/traffic/car_path.h"
#include "scenes/route_world.h"

namespace bv {
namespace {

// Harbour to the mountains: sea, town, mountain road (BV_ROUTE_LEVEL picks another one for
// screenshots).
int Level() {
  const char* level = std::getenv("BV_ROUTE_LEVEL");
  return level != nullptr ? std::atoi(level) : 5;
}
constexpr float kHighDensity = 0.05F;

// Moves the stand-in truck along its level's road and keeps the camera and the toggle
// volume with it, as the follow camera and the toggle's follower do in the game.
class Drive : public Component {
  BV_COMPONENT(Drive)

 public:
  Drive(std::vector<glm::vec3> path, float start) : path_(std::move(path)), s_(start) {}
  void FixedUpdate() override { s_ += 14.0F * static_cast<float>(engine().time().fixedDelta); }
  void LateUpdate() override {
    const glm::vec3 at = PointAt(s_);
    const glm::vec3 ahead = PointAt(s_ + 6.0F);
    glm::vec3 dir = ahead - at;
    dir.y = 0.0F;
    dir = glm::normalize(dir);
    gameObject().local().position = at;
    gameObject().local().rotation = glm::quatLookAtLH(dir, glm::vec3(0, 1, 0));
    if (GameObject* cam = engine().FindPath("Camera")) {
      const glm::vec3 eye = at - dir * 26.0F + glm::vec3(0.0F, 8.0F, 0.0F);
      cam->local().position = eye;
      cam->local().rotation = glm::quatLookAtLH(
          glm::normalize(at + dir * 12.0F + glm::vec3(0, 1.5F, 0) - eye), glm::vec3(0, 1, 0));
    }
    if (!toggle_) {
      toggle_ = engine().FindWithTag("TToggle");
    }
    if (GameObject* toggle = toggle_.get()) {
      toggle->SetWorldPosition(at);
    }
  }

 private:
  glm::vec3 PointAt(float s) const {
    for (std::size_t i = 0; i + 1 < path_.size(); ++i) {
      const float len = glm::length(path_[i + 1] - path_[i]);
      if (s <= len) {
        return path_[i] + (path_[i + 1] - path_[i]) * (s / std::max(len, 1e-4F));
      }
      s -= len;
    }
    return path_.back();
  }
  std::vector<glm::vec3> path_;
  float s_;
  ObjectRef toggle_;
};

struct World {
  OffscreenFrameCapture* gl = nullptr;
  VirtualClock clock;
  std::unique_ptr<Engine> engine;
  RouteWorldLayout layout;
  GLuint fbo = 0;
  double physicsMs = 0.0;
  double drawMs = 0.0;
};

void BuildLevel(Scene& s, const RouteWorldLayout& layout, float startMetres) {
  BuildRouteWorld(s, layout);
  GameObject& truck = s.CreateRoot("Truck");
  const MaterialPtr white = MakeMaterial("Vertex", glm::vec4(1.0F));
  truck.AddComponent<MeshRenderer>(assets::TruckCab(), white);
  GameObject& trailer = truck.AddChild("Trailer");
  trailer.local().position = {0.0F, 0.0F, -8.0F};
  trailer.AddComponent<MeshRenderer>(assets::Trailer(assets::TrailerKind::Container), white);
  truck.AddComponent<Drive>(layout.LevelPath(Level()), startMetres);
  // Headlights as the truck's own: shown (and lighting the road) at night only.
  GameObject& lights = truck.AddChild("HeadLight");
  for (const float side : {-0.8F, 0.8F}) {
    GameObject& lamp = lights.AddChild("Lamp");
    lamp.local().position = {side, 1.3F, 3.3F};
    lamp.local().rotation = QuatFromEulerDegrees({8.0F, 0.0F, 0.0F});
    auto& spot = lamp.AddComponent<SpotLight>();
    spot.range = 45.0F;
    spot.spotAngle = 70.0F;
    spot.intensity = 2.0F;
  }
  GameObject& cam = s.CreateRoot("Camera");
  cam.AddComponent<Camera>().farClip = 900.0F;
  for (const auto& destination : s.FindRoot(route_world::kFinalPoints)->children()) {
    destination->SetActive(true);
  }
  if (GameObject* set = s.FindRoot(route_world::kLevelsDirections)
                            ->FindChild("LevelDirection (" + std::to_string(Level()) + ")")) {
    set->SetActive(true);
  }
}

// What the level controller does with traffic "HIGH" once the scene has started.
void SpawnTraffic(Engine& e) {
  GameObject* country = e.FindPath(route_world::kCountryTraffic);
  for (const auto& child : country->children()) {
    if (auto* path = child->GetComponent<CarPath>()) {
      path->density = kHighDensity;
    }
  }
  country->SetActive(true);
  for (const auto& child : country->children()) {
    if (auto* path = child->GetComponent<CarPath>()) {
      path->Spawn();
    }
  }
}

World* TheWorld() {
  static World* world = [] {
    // Lives until the process ends: its GL objects must not outlast the context.
    auto* w = new World();  // NOLINT(cppcoreguidelines-owning-memory)
    std::string error;
    auto layout = LoadRouteWorldLayout(std::string(BRIMVALE_SOURCE_DIR) + "/content", error);
    if (!layout) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return w;
    }
    w->layout = std::move(*layout);
    w->gl = BenchGl();
    if (w->gl == nullptr) {
      return w;
    }
    bench::PrintRenderer();
    w->engine = std::make_unique<Engine>(w->clock);
    Engine& e = *w->engine;
    bench::InstallTimedPhysics(e, w->physicsMs);
    const float start = std::getenv("BV_ROUTE_AT") != nullptr
                            ? static_cast<float>(std::atof(std::getenv("BV_ROUTE_AT")))
                            : 40.0F;
    e.RegisterScene("Route", [w, start](Scene& s) { BuildLevel(s, w->layout, start); });
    w->fbo = bench::MakeFrameTarget();
    bench::TimeDraws(e, *w->gl, w->fbo, w->drawMs);
    return w;
  }();
  return world;
}

void StartLevel(World& w, bool night, int quality) {
  Engine& e = *w.engine;
  e.LoadSceneNow("Route");
  Environment& env = e.environment();
  env.qualityLevel = quality;
  env.sunIntensity = night ? 0.2F : 1.0F;
  env.skybox = night ? route_world::kNightSky : route_world::kDaySky;
  env.ambientColor = night ? glm::vec4(0.18F, 0.2F, 0.3F, 1.0F) : glm::vec4(0.5F, 0.5F, 0.5F, 1.0F);
  e.FindPath("Truck/HeadLight")->SetActive(night);
  e.RunFrame();
  SpawnTraffic(e);
  // Development aid: BV_ROUTE_HIDE=Root,Root hides roots to see what they cost.
  if (const char* hide = std::getenv("BV_ROUTE_HIDE")) {
    std::string list = std::string(hide) + ",";
    for (std::size_t at = 0, next = 0; (next = list.find(',', at)) != std::string::npos;
         at = next + 1) {
      if (GameObject* o = e.FindPath(list.substr(at, next - at))) {
        o->SetActive(false);
      }
    }
  }
  bench::RunFrames(w.clock, e, 30);  // traffic wakes, caches and the shadow map warm
}

void BM_RouteLevelFrame(benchmark::State& state) {
  World* w = TheWorld();
  if (!w->engine) {
    state.SkipWithError("no GL context or no layout");
    return;
  }
  StartLevel(*w, state.range(1) != 0, static_cast<int>(state.range(0)));
  const bench::FrameSamples samples =
      bench::TimeFrames(state, w->clock, *w->engine, w->drawMs, &w->physicsMs);
  bench::ReportFrames(state, samples, w->gl->renderer().stats());
  std::size_t live = 0;
  w->engine->VisitRoots([&](GameObject& o) {
    live += (o.name().rfind("Traffic", 0) == 0 && o.activeInHierarchy()) ? 1 : 0;
  });
  state.counters["traffic_objects"] = static_cast<double>(live);
}
// Arguments: quality preset (3 is the first-run default), night.
BENCHMARK(BM_RouteLevelFrame)
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

int Screenshots(const char* dir) {
  World* w = TheWorld();
  if (!w->engine) {
    return 1;
  }
  for (const bool night : {false, true}) {
    StartLevel(*w, night, 3);
    std::string error;
    auto image = w->gl->Capture(*w->engine, 1280, 720, error);
    const std::string file = std::string(dir) + (night ? "/night.png" : "/day.png");
    if (!image || !WritePng(file, *image, error)) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
    std::fprintf(stderr, "wrote %s\n", file.c_str());
  }
  return 0;
}

}  // namespace
}  // namespace bv

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--screenshots") == 0) {
    return bv::Screenshots(argv[2]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
