/*
 * Places an element from its parent's rectangle: the anchors and offset fix the pivot point, and
 * the rectangle is then laid around it.
 */
#include "platform/ui/rect_transform.h"

namespace bv {

glm::vec2 RectTransform::PivotPoint(const UiRect& parent) const {
  const glm::vec2 size = parent.size();
  const glm::vec2 boxMin = parent.min + anchorMin * size;
  const glm::vec2 boxMax = parent.min + anchorMax * size;
  return boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
}

UiRect RectTransform::LocalRect(const UiRect& parent) const {
  const glm::vec2 size = parent.size();
  // On a 1280-wide parent, anchors 0 and 1 with sizeDelta -40 give 1240.
  const glm::vec2 own = (anchorMax - anchorMin) * size + sizeDelta;
  const glm::vec2 p = PivotPoint(parent);
  const glm::vec2 lo = p - own * pivot;
  return UiRect{lo, lo + own};
}

}  // namespace bv
