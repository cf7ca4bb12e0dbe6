#pragma once

#include <cstdint>

namespace bv {

/// The three time streams of a frame. Game time stretches with the time scale; real time
/// ignores it; physics advances in fixed steps of game time.
struct TimeState {
  /// Real seconds since the engine started.
  double realTime = 0.0;
  /// Game seconds since the engine started (sum of scaled deltas).
  double gameTime = 0.0;
  /// Real seconds of the current frame (capped, see Engine::kMaxFrameDelta).
  double realDelta = 0.0;
  /// Game seconds of the current frame: realDelta × timeScale.
  double gameDelta = 0.0;
  /// Factor from real to game time; 1 is normal speed, 0.0001 is the game's pause.
  double timeScale = 1.0;
  /// Game seconds per physics step.
  double fixedDelta = 0.02;
  /// Frames completed since start; the first frame has number 1 while it runs.
  std::uint64_t frame = 0;
  /// Game time of the physics step being run (valid inside physics steps).
  double fixedTime = 0.0;
  /// Game time run since the last physics step, as a fraction of fixedDelta (0 to 1): how
  /// far drawing is between the last two steps. Set after the physics steps of a frame.
  double fixedFraction = 0.0;
};

}  // namespace bv
