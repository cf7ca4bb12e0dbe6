#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace bv {

float Canvas::ScaleFactor(glm::vec2 screenPixels) const {
  if (referenceResolution.x <= 0.0F || referenceResolution.y <= 0.0F || screenPixels.x <= 0.0F ||
      screenPixels.y <= 0.0F) {
    return 1.0F;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0F, 1.0F);
  const float logW = std::log2(screenPixels.x / referenceResolution.x);
  const float logH = std::log2(screenPixels.y / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * match);
}

UiRect Canvas::Rect(glm::vec2 screenPixels) const {
  return UiRect{glm::vec2(0.0F), screenPixels / ScaleFactor(screenPixels)};
}

namespace {

// An element's frame mapped to canvas units: canvas = offset + scale * local.
struct Frame {
  const Canvas* canvas = nullptr;
  UiRect rect;  // in the element's own (pre-scale) frame
  glm::vec2 scale{1.0F};
  glm::vec2 offset{0.0F};
};

std::optional<Frame> FrameOf(const GameObject& object, glm::vec2 screen, int depth) {
  // Deeper trees than this are a scene mistake (or a cycle), not a layout.
  if (depth > 256) {
    return std::nullopt;
  }
  if (const auto* canvas = object.GetComponent<Canvas>()) {
    return Frame{canvas, canvas->Rect(screen), glm::vec2(1.0F), glm::vec2(0.0F)};
  }
  if (object.parent() == nullptr) {
    return std::nullopt;
  }
  auto parent = FrameOf(*object.parent(), screen, depth + 1);
  if (!parent) {
    return std::nullopt;
  }
  const auto* rt = object.GetComponent<RectTransform>();
  if (rt == nullptr) {
    return parent;
  }
  const glm::vec2 s(object.local().scale.x, object.local().scale.y);
  const glm::vec2 p = rt->PivotPoint(parent->rect);
  // Own frame point x maps to the parent's frame as p + s * (x - p).
  Frame f;
  f.canvas = parent->canvas;
  f.rect = rt->LocalRect(parent->rect);
  f.scale = parent->scale * s;
  f.offset = parent->offset + parent->scale * (p - s * p);
  return f;
}

}  // namespace

std::optional<UiPlacement> PlaceInCanvas(const GameObject& object, glm::vec2 screenPixels) {
  auto frame = FrameOf(object, screenPixels, 0);
  if (!frame) {
    return std::nullopt;
  }
  UiPlacement out;
  out.canvas = frame->canvas;
  out.scale = frame->scale;
  const glm::vec2 a = frame->offset + frame->scale * frame->rect.min;
  const glm::vec2 b = frame->offset + frame->scale * frame->rect.max;
  // A negative scale mirrors the element; the rectangle stays well ordered.
  out.rect = UiRect{glm::min(a, b), glm::max(a, b)};
  glm::vec2 pivotLocal = frame->rect.center();
  if (const auto* rt = object.GetComponent<RectTransform>()) {
    pivotLocal = frame->rect.min + frame->rect.size() * rt->pivot;
  }
  out.pivot = frame->offset + frame->scale * pivotLocal;
  return out;
}

glm::vec2 CanvasToScreen(const Canvas& canvas, glm::vec2 canvasPoint, glm::vec2 screenPixels) {
  const float k = canvas.ScaleFactor(screenPixels);
  return glm::vec2(canvasPoint.x * k, screenPixels.y - canvasPoint.y * k);
}

glm::vec2 ScreenToCanvas(const Canvas& canvas, glm::vec2 screenPoint, glm::vec2 screenPixels) {
  const float k = canvas.ScaleFactor(screenPixels);
  return glm::vec2(screenPoint.x / k, (screenPixels.y - screenPoint.y) / k);
}

}  // namespace bv
