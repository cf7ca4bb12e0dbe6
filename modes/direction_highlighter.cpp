/*
 * Collects the arrows under its object once, then runs an endless sequence that whitens the
 * current arrow and reddens the next. Arrows are kept as component ids and looked up at each use,
 * so one destroyed meanwhile is skipped when colouring and reads as white. Start must fill the
 * list before the sequence begins, since an empty list ends it at once.
 */
#include "modes/direction_highlighter.h"

#include <memory>

#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"

namespace bv {
namespace {

// An inactive object drops out with its whole subtree; children are visited after their parent,
// which sets the lighting order.
void CollectArrows(const GameObject& object, std::vector<std::uint64_t>& out) {
  if (!object.activeInHierarchy()) {
    return;
  }
  for (const auto& c : object.components()) {
    if (auto* mesh = dynamic_cast<MeshRenderer*>(c.get())) {
      // Arrows of one row usually share a material; each needs its own colour.
      mesh->material = mesh->material ? std::make_shared<Material>(*mesh->material)
                                      : MakeMaterial("Arrow", DirectionHighlighter::kUnlit);
      out.push_back(mesh->id());
    } else if (dynamic_cast<Image*>(c.get()) != nullptr) {
      out.push_back(c->id());
    }
  }
  for (const auto& child : object.children()) {
    CollectArrows(*child, out);
  }
}

}  // namespace

void DirectionHighlighter::Start() {
  DirectionalArrowsSR.clear();
  CollectArrows(gameObject(), DirectionalArrowsSR);
  StartSequence("HighlightCo", HighlightCo());
}

void DirectionHighlighter::OnDisable() {
  StopSequence("HighlightCo");
}

glm::vec4 DirectionHighlighter::ArrowColor(std::size_t index) const {
  Component* c = index < DirectionalArrowsSR.size()
                     ? engine().ComponentById(DirectionalArrowsSR[index])
                     : nullptr;
  if (auto* mesh = dynamic_cast<MeshRenderer*>(c); mesh != nullptr && mesh->material) {
    return mesh->material->color;
  }
  if (auto* image = dynamic_cast<Image*>(c)) {
    return image->color;
  }
  return kUnlit;
}

void DirectionHighlighter::SetArrowColor(std::size_t index, const glm::vec4& color) {
  Component* c = index < DirectionalArrowsSR.size()
                     ? engine().ComponentById(DirectionalArrowsSR[index])
                     : nullptr;
  if (auto* mesh = dynamic_cast<MeshRenderer*>(c); mesh != nullptr && mesh->material) {
    mesh->material->color = color;
  } else if (auto* image = dynamic_cast<Image*>(c)) {
    image->color = color;
  }
}

Task DirectionHighlighter::HighlightCo() {
  // Without this the modulo below would divide by zero.
  if (DirectionalArrowsSR.empty()) {
    co_return;
  }
  std::size_t current = 0;
  SetArrowColor(current, kLit);
  while (true) {
    co_await WaitRealSeconds(HighlightSpeed);
    SetArrowColor(current, kUnlit);
    // Three arrows run 0, 1, 2, 0. A single arrow wraps to itself and is relit with no wait
    // between, so it stays red.
    current = (current + 1) % DirectionalArrowsSR.size();
    SetArrowColor(current, kLit);
  }
}

}  // namespace bv
