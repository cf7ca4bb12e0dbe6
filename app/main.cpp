// The desktop build of the game: a window by default, or the headless JSON-lines driver.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/command_line.h"
#include "core/game_config.h"
#include "platform/automation/automation_driver.h"
#include "platform/automation/journal.h"
#include "platform/engine/log.h"
#include "scenes/game_runtime.h"
#include "scenes/game_wiring.h"

namespace {

// A run that cannot start as asked (a refused configuration, an unreadable journal).
constexpr int kStartRefused = 2;
// The automation driver's random picks repeat from run to run unless a journal says otherwise.
constexpr std::uint32_t kAutomationSeed = 1;

std::filesystem::path ContentDir(const bv::CommandLine& line) {
  if (line.contentDir) {
    return *line.contentDir;
  }
  if (const char* env = std::getenv("BRIMVALE_CONTENT_DIR"); env != nullptr && *env != '\0') {
    return env;
  }
  return BRIMVALE_CONTENT_DIR;
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "brimvale: %s\n", why.c_str());
  return kStartRefused;
}

int RunAutomation(const bv::CommandLine& line, bv::GameOptions options) {
  std::optional<bv::Journal> journal;
  std::string error;
  if (line.replayFile) {
    journal = bv::ReadJournal(*line.replayFile, error);
    if (!journal) {
      return Refuse(error);
    }
    if (line.configFile) {
      return Refuse("--replay takes the configuration from the journal, not from --config");
    }
  }
  const bool freshDataDir = !std::filesystem::exists(options.dataDir / "settings.db");
  if (journal && journal->header.freshDataDir && !freshDataDir) {
    return Refuse(line.replayFile->string() + ": the run started in a fresh data folder, and " +
                  options.dataDir.string() + " already holds settings");
  }
  const double frameDt = journal ? journal->header.frameDt : line.frameDt;
  options.seed = journal ? journal->header.seed : kAutomationSeed;
  if (journal) {
    options.configValues = journal->header.config;
    options.firstScene = journal->header.scene;
  }
  auto runtime = bv::GameRuntime::Create(options, &error);
  if (!runtime) {
    return Refuse(error);
  }
  if (!runtime->CheckRouteLevel(error)) {
    return Refuse(error);
  }
  bv::AutomationDriver driver(runtime->engine(), *runtime->virtualClock(), frameDt);
  bv::WireAutomation(*runtime, driver);
  std::unique_ptr<bv::JournalWriter> writer;
  if (line.recordFile) {
    bv::JournalHeader header;
    header.seed = *options.seed;
    header.frameDt = frameDt;
    if (const auto* config = runtime->engine().GetService<bv::GameConfig>()) {
      header.config = config->overrides();
    }
    header.scene = options.firstScene;
    header.freshDataDir = freshDataDir;
    writer = bv::JournalWriter::Open(*line.recordFile, header, error);
    if (!writer) {
      return Refuse(error);
    }
    driver.SetCommandObserver(
        [&writer](std::uint64_t frame, const nlohmann::json& command, const nlohmann::json& reply) {
          writer->Write(bv::JournalEntry{frame, command, reply});
        });
  }
  runtime->Start();
  if (journal) {
    const bv::ReplayResult replay = bv::ReplayJournal(driver, *journal);
    if (replay.differences > 0) {
      bv::LogError("journal", std::to_string(replay.differences) + " of " +
                                  std::to_string(replay.commands) +
                                  " commands played back differently");
    } else {
      bv::LogInfo("journal", "played back " + std::to_string(replay.commands) + " commands");
    }
  }
  driver.Run(std::cin, std::cout);
  return 0;
}

// glibc raises its threshold for serving a block from mmap each time such a block is freed
// (up to 32 MB): after the level's big one-off buffers (decoded pictures, height maps, the
// driver's shader compiles) go, later blocks of that size are cut from the heap, and the
// space they leave stays resident. A fixed threshold hands big blocks back when they are
// freed. The frame time of a route level did not change measurably.
void KeepBigBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
  constexpr int kMmapThresholdBytes = 256 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepBigBlocksOutOfTheHeap();
  std::string error;
  const auto line = bv::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!line) {
    std::fprintf(stderr, "brimvale: %s\n%s", error.c_str(), bv::kUsage);
    return kStartRefused;
  }
  if (line->help) {
    std::fputs(bv::kUsage, stdout);
    return 0;
  }
  bv::GameOptions options;
  options.dataDir = line->dataDir.value_or(bv::DefaultDataDir());
  options.contentDir = ContentDir(*line);
  options.configFile = line->configFile;
  options.virtualClock = line->automation;
  options.firstScene = line->scene.value_or("");
  options.routeLevel = line->routeLevel;
  if (line->automation) {
    return RunAutomation(*line, std::move(options));
  }
  auto runtime = bv::GameRuntime::Create(options, &error);
  if (!runtime || !runtime->CheckRouteLevel(error)) {
    return Refuse(error);
  }
  return bv::RunWindowed(*runtime);
}
