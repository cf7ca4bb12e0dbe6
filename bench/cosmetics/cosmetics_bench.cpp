// What the truck cosmetics cost the main thread each frame: the flag cloth (grid step plus
// writing its mesh), a whole engine frame with flags on moving trucks, and one with eagles
// flying their animations. Compare with the empty frame for the per-item share.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/truck_cosmetics.h"
#include "vehicle/cloth_grid.h"
#include "vehicle/flag_cloth.h"

namespace bv {
namespace {

// One flag's work of a frame at 60 fps in a truck's draught: the cloth and its mesh.
void BM_ClothFrame(benchmark::State& state) {
  // The grid a truck flag uses (scenes/truck_cosmetics.cpp).
  ClothGrid grid(9, 6, 1.35F, 0.9F);
  auto mesh = FlagCloth::MakeMesh(grid);
  for (auto _ : state) {
    if (grid.Step(1.0F / 60.0F, {2.0F, 0.0F, -22.0F}) > 0) {
      FlagCloth::WriteMesh(grid, *mesh);
    }
    benchmark::DoNotOptimize(mesh->vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(mesh->vertices.size());
  state.counters["uploadBytes"] = static_cast<double>(mesh->vertices.size() * sizeof(Vertex));
}
BENCHMARK(BM_ClothFrame);

// Frames of an engine holding `n` trucks (moving roots) that each carry the cosmetic built by
// `build`; n = 0 is the empty frame to subtract.
template <typename Build>
void RunTrucks(benchmark::State& state, Build build) {
  const int trucks = static_cast<int>(state.range(0));
  VirtualClock clock;
  Engine engine(clock);
  std::vector<GameObject*> roots;
  for (int i = 0; i < trucks; ++i) {
    GameObject& root = engine.CreateObject("Truck" + std::to_string(i));
    root.local().position = {static_cast<float>(i) * 10.0F, 0.0F, 0.0F};
    build(root.AddChild("Cosmetic"));
    roots.push_back(&root);
  }
  // Triangles one truck's cosmetic adds to the drawn scene.
  std::size_t triangles = 0;
  if (!roots.empty()) {
    std::vector<MeshRenderer*> renderers;
    roots.front()->GetComponentsInChildren<MeshRenderer>(renderers, true);
    for (const MeshRenderer* r : renderers) {
      triangles += r->mesh ? r->mesh->TriangleCount() : 0U;
    }
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  for (auto _ : state) {
    for (GameObject* r : roots) {
      r->local().position.z += 20.0F / 60.0F;
    }
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
}

void BM_FrameWithFlags(benchmark::State& state) {
  RunTrucks(state, [](GameObject& a) { BuildTruckFlag(a); });
}
BENCHMARK(BM_FrameWithFlags)->Arg(0)->Arg(1)->Arg(7);

void BM_FrameWithEagles(benchmark::State& state) {
  RunTrucks(state, [](GameObject& a) { BuildEagle(a); });
}
BENCHMARK(BM_FrameWithEagles)->Arg(0)->Arg(1)->Arg(7);

void BM_FrameWithDrivers(benchmark::State& state) {
  RunTrucks(state, [](GameObject& a) { BuildDriverFigure(a); });
}
BENCHMARK(BM_FrameWithDrivers)->Arg(1);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
