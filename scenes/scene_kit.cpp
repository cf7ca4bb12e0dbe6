#include "scenes/scene_kit.h"

#include <cstdint>

#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace bv::kit {
namespace {

enum class Hook { Click, Press, Release };

void Wire(Hook hook, GameObject& button, Component& target, std::string method, OpArg arg) {
  Button* b = button.GetComponent<Button>();
  if (b == nullptr) {
    LogError("scenes", "'" + button.name() + "' has no button to wire to " + method);
    return;
  }
  Engine* engine = &target.engine();
  const std::uint64_t targetId = target.id();
  auto call = [engine, targetId, method = std::move(method), arg = std::move(arg)] {
    Component* c = engine->ComponentById(targetId);
    std::string error;
    if (c == nullptr) {
      LogWarning("scenes", "control calls " + method + " after its component was destroyed");
    } else if (!engine->operations().Call(*c, method, arg, &error)) {
      LogError("scenes", "control could not call " + std::string(c->TypeName()) + "." + method +
                             ": " + error);
    }
  };
  switch (hook) {
    case Hook::Click:
      b->AddClickListener(std::move(call));
      break;
    case Hook::Press:
      b->AddPressListener(std::move(call));
      break;
    case Hook::Release:
      b->AddReleaseListener(std::move(call));
      break;
  }
}

}  // namespace

GameObject& MakeCanvas(Scene& scene, std::string name, int sortOrder) {
  GameObject& root = scene.CreateRoot(std::move(name));
  root.AddComponent<Canvas>().sortOrder = sortOrder;
  root.AddComponent<RectTransform>().Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
  root.GetComponent<RectTransform>()->sizeDelta = {0, 0};
  return root;
}

GameObject& MakePanel(GameObject& parent, std::string name, glm::vec4 color, bool active) {
  GameObject& panel = parent.AddChild(std::move(name));
  auto& rect = panel.AddComponent<RectTransform>();
  rect.Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
  rect.sizeDelta = {0, 0};
  panel.AddComponent<Image>().color = color;
  panel.SetActive(active);
  return panel;
}

GameObject& MakeText(GameObject& parent, std::string name, std::string text, glm::vec2 position,
                     glm::vec2 size, int fontSize) {
  GameObject& o = parent.AddChild(std::move(name));
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  auto& label = o.AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.alignment = TextAnchor::MiddleCenter;
  return o;
}

GameObject& MakeButton(GameObject& parent, std::string name, std::string label, glm::vec2 position,
                       glm::vec2 size, glm::vec4 color) {
  GameObject& o = parent.AddChild(std::move(name));
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  o.AddComponent<Image>().color = color;
  o.AddComponent<Button>();
  MakeText(o, "Text", std::move(label), {0, 0}, size, 32);
  return o;
}

GameObject& MakeImage(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color, std::string sprite) {
  GameObject& o = parent.AddChild(std::move(name));
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  auto& image = o.AddComponent<Image>();
  image.color = color;
  image.sprite = std::move(sprite);
  return o;
}

void Anchor(GameObject& element, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position) {
  if (auto* rect = element.GetComponent<RectTransform>()) {
    rect->Place(anchor, anchor, pivot, position);
  }
}

void WireClick(GameObject& button, Component& target, std::string method, OpArg arg) {
  Wire(Hook::Click, button, target, std::move(method), std::move(arg));
}

void WirePress(GameObject& button, Component& target, std::string method, OpArg arg) {
  Wire(Hook::Press, button, target, std::move(method), std::move(arg));
}

void WireRelease(GameObject& button, Component& target, std::string method, OpArg arg) {
  Wire(Hook::Release, button, target, std::move(method), std::move(arg));
}

void WireShow(GameObject& button, GameObject& object, bool shown) {
  Button* b = button.GetComponent<Button>();
  if (b == nullptr) {
    LogError("scenes", "'" + button.name() + "' has no button to show " + object.name());
    return;
  }
  Engine* engine = &object.engine();
  const std::uint64_t id = object.id();
  b->AddClickListener([engine, id, shown] {
    if (GameObject* o = engine->ObjectById(id)) {
      o->SetActive(shown);
    }
  });
}

}  // namespace bv::kit
