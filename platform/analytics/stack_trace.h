#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bv {

/// The calling thread's stack, innermost frame first, one symbolised line per frame
/// (without the frames of this function). Not for signal handlers.
std::vector<std::string> CaptureStackTrace(int skipFrames = 0);

/// An executable or shared library mapped into the process, as needed to symbolise raw
/// return addresses after the run: a frame at address `pc` inside [start, end) is at
/// `pc - base` in the file at `path`.
struct LoadedModule {
  /// Absolute path of the file (the executable's real path for the main program).
  std::string path;
  /// Load bias: what was added to the file's addresses when it was mapped.
  std::uintptr_t base = 0;
  /// Lowest and one past the highest address of its loaded segments.
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  /// GNU build id in lower-case hex (empty when the file has none), to find the matching
  /// debug symbols.
  std::string buildId;
};

/// Every module loaded now, the executable first. Not for signal handlers (it takes the
/// dynamic loader's lock).
std::vector<LoadedModule> ListLoadedModules();

/// Changes whenever a module is loaded or unloaded; cheap enough to ask once per frame.
std::uint64_t LoadedModulesGeneration();

}  // namespace bv
