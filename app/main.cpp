// The desktop build of the game: a window by default, or the headless JSON-lines driver.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/command_line.h"
#include "platform/automation/automation_driver.h"
#include "platform/engine/log.h"
#include "scenes/game_runtime.h"
#include "scenes/game_wiring.h"

namespace {

std::filesystem::path ContentDir(const bv::CommandLine& line) {
  if (line.contentDir) {
    return *line.contentDir;
  }
  if (const char* env = std::getenv("BRIMVALE_CONTENT_DIR"); env != nullptr && *env != '\0') {
    return env;
  }
  return BRIMVALE_CONTENT_DIR;
}

int RunAutomation(bv::GameRuntime& runtime, double frameDt) {
  bv::AutomationDriver driver(runtime.engine(), *runtime.virtualClock(), frameDt);
  bv::WireAutomation(runtime, driver);
  runtime.Start();
  driver.Run(std::cin, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto line = bv::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!line) {
    std::fprintf(stderr, "brimvale: %s\n%s", error.c_str(), bv::kUsage);
    return 2;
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
  auto runtime = bv::GameRuntime::Create(options);
  if (std::string levelError; !runtime->CheckRouteLevel(levelError)) {
    std::fprintf(stderr, "brimvale: %s\n", levelError.c_str());
    return 2;
  }
  if (line->automation) {
    return RunAutomation(*runtime, line->frameDt);
  }
  return bv::RunWindowed(*runtime);
}
