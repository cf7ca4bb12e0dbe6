#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// An interface element that grows to full size while it overlaps an area tagged "InFocus"
/// and shrinks back to 0.8 when it leaves, easing 5 % of the remaining way each frame.
class ZoomInOut final : public Component {
  BV_COMPONENT(ZoomInOut)

 public:
  static constexpr float kOutScale = 0.8F;
  static constexpr float kInScale = 1.0F;
  static constexpr float kEasePerFrame = 0.05F;
  static constexpr const char* kFocusTag = "InFocus";

  /// Its own RectTransform's object.
  ObjectRef rt;
  glm::vec2 endscale{kOutScale, kOutScale};

  /// True while it overlaps a focus area.
  bool inFocus() const { return inFocus_; }

  void Start() override;
  void Update() override;

 private:
  bool OverlapsFocusArea() const;
  bool inFocus_ = false;
};

}  // namespace bv
