#include "platform/render/quality.h"

#include <algorithm>
#include <array>

namespace bv {

QualityPreset QualityPresetFor(int level) {
  // The game uses 0, 2 and 4 ("FAST", "NORMAL", "BEAUTIFUL"); 4 must hold 60 fps on a
  // software renderer, so only 5 pays for soft shadows and anti-aliasing. The shadow map is
  // sampled with linear comparison, which already softens its edges a little.
  static constexpr std::array<QualityPreset, 6> kPresets{{
      {0.5F, 0, false, 250.0F, 0},
      {0.75F, 0, false, 350.0F, 0},
      {1.0F, 0, false, 450.0F, 0},
      {1.0F, 1024, false, 600.0F, 0},
      {1.0F, 1024, false, 800.0F, 0},
      {1.0F, 2048, true, 1200.0F, 4},
  }};
  return kPresets[static_cast<std::size_t>(std::clamp(level, 0, 5))];
}

}  // namespace bv
