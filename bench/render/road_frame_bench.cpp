// Frame time of a generated road level at 1280×720: terrain, road, 50 vehicles moving on
// kinematic bodies, the full HUD. Each iteration is one frame on a virtual clock, split into
// logic (components), physics (the Bullet world's steps) and drawing (until the GL driver
// has finished the frame). Run with LP_NUM_THREADS=2 to see a two-core phone-class budget.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "assets/road_scene.h"
#include "bench/common/bench_gl.h"
#include "bench/common/frame_loop.h"
#include "bench/common/frame_timing.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace bv {
namespace {

// Drives a vehicle along the road centre line at a steady speed, the way traffic moves.
class RoadFollower : public Component {
  BV_COMPONENT(RoadFollower)

 public:
  RoadFollower(const std::vector<glm::vec3>* line, float start, float speed, float lane)
      : line_(line), s_(start), speed_(speed), lane_(lane) {}
  void FixedUpdate() override {
    s_ += speed_ * static_cast<float>(engine().time().fixedDelta);
    const float n = static_cast<float>(line_->size() - 1);
    s_ = std::fmod(s_, n - 1.0F);
    const auto i = static_cast<std::size_t>(s_);
    const float f = s_ - static_cast<float>(i);
    const glm::vec3 a = (*line_)[i];
    const glm::vec3 b = (*line_)[i + 1];
    const glm::vec3 dir = glm::normalize(b - a);
    const glm::vec3 right{dir.z, 0.0F, -dir.x};
    gameObject().local().position = a + (b - a) * f + right * lane_ - glm::vec3(0, 0.15F, 0);
    gameObject().local().rotation = glm::quatLookAtLH(dir, glm::vec3(0, 1, 0));
  }

 private:
  const std::vector<glm::vec3>* line_;
  float s_;
  float speed_;
  float lane_;
};

// Keeps the camera behind the first vehicle; the HUD's numbers change every frame.
class ChaseAndHud : public Component {
  BV_COMPONENT(ChaseAndHud)

 public:
  void LateUpdate() override {
    GameObject* lead = engine().FindPath("Vehicle00");
    GameObject* cam = engine().FindPath("Camera");
    if (lead == nullptr || cam == nullptr)
      return;
    const glm::vec3 fwd = lead->Forward();
    const glm::vec3 eye = lead->WorldPosition() - fwd * 22.0F + glm::vec3(0, 7.0F, 0);
    cam->local().position = eye;
    cam->local().rotation = glm::quatLookAtLH(
        glm::normalize(lead->WorldPosition() + fwd * 10.0F - eye), glm::vec3(0, 1, 0));
    ++frame_;
    if (auto* speed = engine().FindPath("HUD/InfoPanel/Speed")) {
      speed->GetComponent<Text>()->text =
          "<size=40>" + std::to_string(55 + frame_ % 20) + "</size> km/h";
    }
    if (auto* ring = engine().FindPath("HUD/StopIndicator/Fill")) {
      ring->GetComponent<Image>()->fillAmount = static_cast<float>(frame_ % 100) / 100.0F;
    }
  }

 private:
  int frame_ = 0;
};

struct World {
  OffscreenFrameCapture* gl = nullptr;
  VirtualClock clock;
  std::unique_ptr<Engine> engine;
  std::vector<glm::vec3> line;
  GLuint fbo = 0;
  double physicsMs = 0.0;
  double drawMs = 0.0;
};

World* TheWorld() {
  static World* world = [] {
    // Lives until the process ends: its GL objects must not outlast the context.
    auto* w = new World();  // NOLINT(cppcoreguidelines-owning-memory)
    w->gl = BenchGl();
    if (w->gl == nullptr) {
      return w;
    }
    bench::PrintRenderer();
    w->engine = std::make_unique<Engine>(w->clock);
    Engine& e = *w->engine;
    bench::InstallTimedPhysics(e, w->physicsMs);
    w->line = assets::RoadSceneCentreLine();
    e.RegisterScene("Road", [w](Scene& s) {
      assets::BuildRoadScene(s);
      for (const auto& root : s.roots()) {
        const std::string& name = root->name();
        if (name.rfind("Vehicle", 0) != 0)
          continue;
        const int v = std::stoi(name.substr(7));
        auto& body = root->AddComponent<Rigidbody>();
        body.SetKinematic(true);
        root->AddComponent<BoxCollider>().size =
            v % 5 == 0 ? glm::vec3(2.5F, 3.6F, 18.0F) : glm::vec3(1.8F, 1.5F, 4.2F);
        root->AddComponent<RoadFollower>(&w->line, 3.0F + static_cast<float>(v) * 3.0F, 0.6F,
                                         v % 2 == 0 ? 2.0F : -2.0F);
      }
      s.CreateRoot("Director").AddComponent<ChaseAndHud>();
    });
    e.LoadSceneNow("Road");
    w->fbo = bench::MakeFrameTarget();
    bench::TimeDraws(e, *w->gl, w->fbo, w->drawMs);
    return w;
  }();
  return world;
}

void BM_RoadLevelFrame(benchmark::State& state) {
  World* w = TheWorld();
  if (!w->engine) {
    state.SkipWithError("no GL context");
    return;
  }
  // Every run starts from the same moment of the level, so the presets see the same view.
  w->engine->LoadSceneNow("Road");
  w->engine->environment().qualityLevel = static_cast<int>(state.range(0));
  w->engine->FindPath("HUD")->SetActive(state.range(1) != 0);
  // Warm caches, the font atlas and the shadow map.
  bench::RunFrames(w->clock, *w->engine, 10);
  const bench::FrameSamples samples =
      bench::TimeFrames(state, w->clock, *w->engine, w->drawMs, &w->physicsMs);
  bench::ReportFrames(state, samples, w->gl->renderer().stats());
}
// Arguments: quality preset (the game uses 0, 2 and 4), HUD shown.
BENCHMARK(BM_RoadLevelFrame)
    ->Args({4, 1})
    ->Args({3, 1})
    ->Args({2, 1})
    ->Args({0, 1})
    ->Args({5, 1})
    ->Args({4, 0})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
