// What the promotion path costs: the main thread's share of a request (Get and the posted
// completion), the feed parse and filter, and decoding the full-screen picture (worker).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/net/image_decoder.h"
#include "promo/feed_filter.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_ParseAndFilterBundledFeed(benchmark::State& state) {
  const std::string feed = ReadFile(kContent / "promo" / "feed.xml");
  for (auto _ : state) {
    pugi::xml_document document;
    bv::ParseFeed(feed, 512 * 1024, document);
    benchmark::DoNotOptimize(bv::FilterFeedSections(document, "com.brimvale.trucksim"));
  }
}
BENCHMARK(BM_ParseAndFilterBundledFeed);

void BM_DecodeFullScreenPng(benchmark::State& state) {
  const std::string png = ReadFile(kContent / "promo" / "citybus_full.png");
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(png.data()),
                                            png.size());
  std::string error;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bv::DecodeImage(bytes, bv::ImageLimits{}, error));
  }
}
BENCHMARK(BM_DecodeFullScreenPng)->Unit(benchmark::kMillisecond);

// The main thread's part of starting a request: the address check, the hand-over to the
// worker and its wake-up. The address is a closed loopback port, so nothing leaves the
// machine; the request is released at once.
void BM_MainThreadCostOfARequest(benchmark::State& state) {
  bv::VirtualClock clock;
  bv::Engine engine(clock);
  bv::HttpClient client(engine.mainThread(), kContent);
  for (auto _ : state) {
    bv::HttpRequest request =
        client.Get("https://games.example/feed.xml?" + std::to_string(state.iterations()));
    benchmark::DoNotOptimize(request.valid());
    request.Release();
    state.PauseTiming();
    engine.mainThread().Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainThreadCostOfARequest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
