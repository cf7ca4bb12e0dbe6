// Cost of one engine frame for a busy scene: 10,000 objects with an updating component
// each, 2,000 of them running a timed sequence that waits on game time.
#include <benchmark/benchmark.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace bv {
namespace {

class Spinner : public Component {
  BV_COMPONENT(Spinner)

 public:
  void Update() override { angle += 0.01F; }
  Task Blink() {
    for (;;) {
      co_await WaitSeconds(0.25);
      visible = !visible;
    }
  }
  float angle = 0.0F;
  bool visible = true;
};

void BM_FrameWithObjectsAndSequences(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int sequences = static_cast<int>(state.range(1));
  VirtualClock clock;
  Engine engine(clock);
  GameObject& root = engine.CreateObject("World");
  for (int i = 0; i < objects; ++i) {
    GameObject& o = root.AddChild("Object" + std::to_string(i));
    auto& spinner = o.AddComponent<Spinner>();
    if (i < sequences) {
      spinner.StartSequence("Blink", spinner.Blink());
    }
  }
  clock.Advance(1.0 / 60.0);
  engine.RunFrame();
  for (auto _ : state) {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  state.counters["sequences"] = static_cast<double>(engine.RunningSequenceCount());
}
BENCHMARK(BM_FrameWithObjectsAndSequences)
    ->Args({10000, 2000})
    ->Args({1000, 200})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
