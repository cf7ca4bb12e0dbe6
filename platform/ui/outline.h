#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/component.h"

namespace bv {

/// A coloured rim in `effectColor` behind the object's image or text, `effectDistance`
/// thick: text is copied shifted in the four diagonal directions, an image is drawn once
/// grown by that distance on every side.
class Outline : public Component {
  BV_COMPONENT(Outline)

 public:
  glm::vec4 effectColor{0.0F, 0.0F, 0.0F, 0.5F};
  /// Rim thickness (canvas units) along x and y.
  glm::vec2 effectDistance{1.0F, -1.0F};
  /// The rim's alpha is multiplied by the graphic's own.
  bool useGraphicAlpha = true;
};

}  // namespace bv
