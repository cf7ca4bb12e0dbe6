/*
 * Collects the outermost canvases, sorts them by sort order, and walks the object tree of each one
 * depth first. Objects under a nested canvas are reached through its outer canvas and are visited
 * with that root canvas as their argument.
 */
#include "platform/ui/ui_traversal.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"

namespace bv {
namespace {

void Walk(const GameObject& object, const Canvas& canvas,
          const std::function<void(const GameObject&, const Canvas&)>& visit) {
  // An inactive object ends the walk for its whole subtree.
  if (!object.activeInHierarchy()) {
    return;
  }
  visit(object, canvas);
  for (const auto& child : object.children()) {
    Walk(*child, canvas, visit);
  }
}

}  // namespace

std::vector<const Canvas*> RootCanvases(const Engine& engine) {
  std::vector<const Canvas*> out;
  engine.VisitLiveComponents([&out](Component& c) {
    if (auto* canvas = dynamic_cast<Canvas*>(&c);
        canvas != nullptr && canvas->enabled() && canvas->gameObject().activeInHierarchy()) {
      const GameObject* p = canvas->gameObject().parent();
      // The outer canvas counts even when it is disabled, so a canvas inside a disabled one is not
      // a root.
      while (p != nullptr && p->GetComponent<Canvas>() == nullptr) {
        p = p->parent();
      }
      if (p == nullptr) {
        out.push_back(canvas);
      }
    }
    return true;
  });
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void VisitUiInDrawOrder(const Engine& engine,
                        const std::function<void(const GameObject&, const Canvas&)>& visit) {
  for (const Canvas* canvas : RootCanvases(engine)) {
    Walk(canvas->gameObject(), *canvas, visit);
  }
}

}  // namespace bv
