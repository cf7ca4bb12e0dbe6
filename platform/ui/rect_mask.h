#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/ui/ui_rect.h"

namespace bv {

class GameObject;

/// Clips its object and everything below it to its rectangle: nothing is drawn outside,
/// and pointers outside do not reach the clipped controls (a scrolled-away page cannot be
/// pressed). Masks inside masks clip to the common part. Rotation is not clipped.
class RectMask : public Component {
  BV_COMPONENT(RectMask)
};

/// The rectangle (canvas units) that `object` is clipped to by the enabled masks on it and
/// its parents, or empty when nothing clips it.
std::optional<UiRect> ClipRectOf(const GameObject& object,
                                 glm::vec2 screenPixels = {1280.0F, 720.0F});

}  // namespace bv
