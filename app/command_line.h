#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bv {

struct CommandLine {
  bool automation = false;
  bool help = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> configFile;
  std::optional<std::filesystem::path> contentDir;
  /// Starts in this scene instead of the first scene of the game (development scenes).
  std::optional<std::string> scene;
  /// Starts route level N directly (1-based).
  std::optional<int> routeLevel;
  /// Real seconds per frame of the automation driver.
  double frameDt = 1.0 / 60.0;
  /// Journal of the run to write (automation).
  std::optional<std::filesystem::path> recordFile;
  /// Journal to play back before taking commands (automation).
  std::optional<std::filesystem::path> replayFile;
};

/// Parses the arguments after the program name; on a bad argument returns nothing and
/// sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

inline constexpr const char* kUsage =
    "usage: brimvale [--automation] [--data-dir DIR] [--config FILE] [--frame-dt SECONDS]\n"
    "                [--content-dir DIR] [--scene NAME] [--route-level N]\n"
    "                [--record FILE | --replay FILE]\n"
    "  --scene PhysicsTestViewer opens the drivable physics test world\n"
    "  --route-level N starts route level N with the game state of its catalogue record\n"
    "  --record FILE writes the run's journal; --replay FILE plays one back, then reads\n"
    "  commands as usual (both with --automation)\n";

}  // namespace bv
