// Cost of interpreting rich-text tags: a pathological label of 256 KiB of '<' (every byte
// opens a tag that never closes) and a label as the game writes them, parsed, and drawn
// again unchanged (the label's parsed runs are reused).
#include <string>

#include <benchmark/benchmark.h>

#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace bv {
namespace {

constexpr std::size_t k256KiB = 256 * 1024;

void BM_ParseOpenBrackets(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), '<');
  for (auto _ : state) {
    auto runs = ParseRichText(text, glm::vec4(1.0F), 14);
    benchmark::DoNotOptimize(runs);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ParseOpenBrackets)->Arg(k256KiB)->Unit(benchmark::kMillisecond);

void BM_ParseGameMessage(benchmark::State& state) {
  const std::string text =
      "<color=lime>CONGRATULATIONS</color>\n<size=35>Level <b>12</b> done in "
      "<color=#FFA500>01:42</color></size>";
  for (auto _ : state) {
    auto runs = ParseRichText(text, glm::vec4(1.0F), 40);
    benchmark::DoNotOptimize(runs);
  }
}
BENCHMARK(BM_ParseGameMessage);

void BM_RedrawUnchangedLabel(benchmark::State& state) {
  Text label;
  label.text = std::string(static_cast<std::size_t>(state.range(0)), '<');
  label.Runs();
  for (auto _ : state) {
    benchmark::DoNotOptimize(label.Runs().data());
  }
  state.counters["parses"] = static_cast<double>(label.runsParsed());
}
BENCHMARK(BM_RedrawUnchangedLabel)->Arg(k256KiB)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
