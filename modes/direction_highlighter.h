#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/engine.h"

namespace bv {

/// Lights a row of direction arrows one after another in real time (it goes on while the
/// game is paused): exactly one arrow is red, the others white. The arrows are the drawn
/// pictures (mesh renderers or UI images) on its object and below it, on active objects,
/// in hierarchy order. Each mesh arrow gets a material of its own so it can be coloured
/// alone. Switching the object off stops the run; the arrows keep their colours.
class DirectionHighlighter final : public Component {
  BV_COMPONENT(DirectionHighlighter)

 public:
  static constexpr glm::vec4 kLit{1.0F, 0.0F, 0.0F, 1.0F};
  static constexpr glm::vec4 kUnlit{1.0F, 1.0F, 1.0F, 1.0F};

  /// Real seconds per step.
  float HighlightSpeed = 1.0F;
  /// Ids of the arrow components (MeshRenderer or Image), collected when it starts.
  std::vector<std::uint64_t> DirectionalArrowsSR;

  /// The colour of arrow `index` now (white when unknown).
  glm::vec4 ArrowColor(std::size_t index) const;

  void Start() override;
  void OnDisable() override;

 private:
  Task HighlightCo();
  void SetArrowColor(std::size_t index, const glm::vec4& color);
};

}  // namespace bv
