#pragma once

#include <string>
#include <vector>

namespace bv {

/// A sound held in memory: mono samples in -1..1 at `sampleRate` samples per second.
struct AudioClip {
  int sampleRate = 44100;
  std::vector<float> samples;

  /// Length in seconds.
  double Duration() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
};

}  // namespace bv
