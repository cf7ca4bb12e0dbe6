#pragma once

#include <cstdint>

namespace bv {

/// The seed of a run's random picks, an engine service: the automation driver sets it (and
/// journals it) so a recorded run picks the same way when it is played back. Without it,
/// components seed from the system's entropy.
struct RandomSeed {
  std::uint32_t value = 1;
};

}  // namespace bv
