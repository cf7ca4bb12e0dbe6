/*
 * Lets the driver read component state and work buttons and sliders. The inspector copies fields
 * into the reply, while `click` and `press` find a button, check that a pointer at its centre
 * would reach it, and send pointer events through a router. Those two commands and `release` share
 * that router and a table of held pointers, so a hold can span several requests. `slider` sets its
 * value directly instead of using a pointer.
 */
#include "platform/automation/ui_commands.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "platform/audio/audio_source.h"
#include "platform/automation/automation_driver.h"
#include "platform/engine/animator.h"
#include "platform/json/json_numbers.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace bv {

using nlohmann::json;

namespace {

// A component adds its keys only when the object has it, so a missing key tells the caller that
// the component is absent. A mesh renderer without a material adds nothing either.
void InspectUi(const GameObject& object, json& reply) {
  if (const auto* rect = object.GetComponent<RectTransform>()) {
    reply["anchorMin"] = ToJson(rect->anchorMin);
    reply["anchorMax"] = ToJson(rect->anchorMax);
    reply["pivot"] = ToJson(rect->pivot);
    reply["anchoredPosition"] = ToJson(rect->anchoredPosition);
    reply["sizeDelta"] = ToJson(rect->sizeDelta);
  }
  if (const auto* text = object.GetComponent<Text>()) {
    reply["text"] = text->text;
    reply["textColor"] = ToJson(text->color);
  }
  if (const auto* image = object.GetComponent<Image>()) {
    reply["sprite"] = image->sprite;
    reply["imageColor"] = ToJson(image->color);
    reply["fill"] = static_cast<float>(image->fillAmount);
    reply["imageEnabled"] = image->enabled();
  }
  if (const auto* button = object.GetComponent<Button>()) {
    reply["interactable"] = button->interactable;
  }
  if (const auto* slider = object.GetComponent<Slider>()) {
    reply["sliderValue"] = slider->value;
  }
  if (const auto* outline = object.GetComponent<Outline>()) {
    reply["outlineColor"] = ToJson(outline->effectColor);
  }
  if (const auto* audio = object.GetComponent<AudioSource>()) {
    reply["clip"] = audio->clip;
    reply["playing"] = audio->isPlaying();
    reply["volume"] = audio->volume;
  }
  if (const auto* renderer = object.GetComponent<MeshRenderer>(); renderer && renderer->material) {
    const Material& material = *renderer->material;
    reply["materialColor"] = ToJson(material.color);
    reply["materialName"] = material.name;
    reply["materialTexture"] = material.texture;
    reply["textureScale"] = ToJson(material.textureScale);
    reply["textureOffset"] = ToJson(material.textureOffset);
  }
  if (const auto* animator = object.GetComponent<Animator>()) {
    // Starts as an empty object, so an animator without parameters reports {} and not null.
    json params = json::object();
    for (const auto& [name, value] : animator->parameters()) {
      params[name] = value;
    }
    reply["animatorParams"] = params;
    reply["animatorState"] = std::string(animator->currentState());
  }
}

// The driver's pointer works on the screen a player sees in a screenshot.
constexpr glm::vec2 kScreen{1280.0F, 720.0F};
// Pointer ids of the driver, far from the desktop's mouse (-1) and SDL's finger ids.
constexpr std::int64_t kFirstDriverPointer = 1'000'000;

// Taps of the driver go through the same routing as a player's finger, so a control that an
// ad or a popup covers is not pressed. Holds (press / release) keep a pointer each.
struct DriverPointers {
  // The router must have the same screen size that PressableButton uses to compute centres,
  // otherwise hit tests would look at the wrong point.
  explicit DriverPointers(Engine& engine) : router(engine) { router.SetScreenSize(kScreen); }
  PointerRouter router;
  // An entry can outlast its hold when the control is hidden; the next `press` of that button
  // removes it.
  std::map<std::uint64_t, std::int64_t> held;  // button id -> its pointer
  // Grows with every click and press and is not reused: the first pointer is 1000000, the second
  // 1000001.
  std::int64_t next = kFirstDriverPointer;
};

// The control that takes a pointer landing on `hit`: the hit or its nearest parent with a
// button or slider.
const Component* ControlOf(const GameObject* hit) {
  // A hit on a label inside a button climbs to the button. The nearest control wins, so a slider
  // nested in a button hides that button from the search, and on a single object the slider goes
  // before the button.
  for (const GameObject* o = hit; o != nullptr; o = o->parent()) {
    if (const auto* slider = o->GetComponent<Slider>()) {
      return slider;
    }
    if (const auto* button = o->GetComponent<Button>()) {
      return button;
    }
  }
  return nullptr;
}

// Finds the control for click/press and the screen point of its centre; refuses what a
// player could not press there.
Button* PressableButton(Engine& engine, const PointerRouter& router, const json& request,
                        glm::vec2& centre, std::string& error) {
  if (!request.contains("path") || !request["path"].is_string()) {
    error = "missing field \"path\"";
    return nullptr;
  }
  const std::string path = request["path"].get<std::string>();
  GameObject* object = engine.FindPath(path);
  if (object == nullptr) {
    error = "no object at \"" + path + "\"";
    return nullptr;
  }
  // Tested before the button itself, so a hidden control is reported as inactive and not as
  // covered.
  if (!object->activeInHierarchy()) {
    error = "\"" + path + "\" is not active";
    return nullptr;
  }
  Button* button = object->GetComponent<Button>();
  if (button == nullptr) {
    error = "\"" + path + "\" has no button";
    return nullptr;
  }
  if (!button->AcceptsInput()) {
    error = "the button at \"" + path + "\" is not interactable";
    return nullptr;
  }
  // Without a canvas there is no screen rectangle, and so no point to press.
  const std::optional<UiPlacement> placed = PlaceInCanvas(*object, kScreen);
  if (!placed) {
    error = "the button at \"" + path + "\" is on no canvas";
    return nullptr;
  }
  // From here `centre` holds screen pixels. On the earlier failures it keeps the caller's value,
  // so callers use it only when a button is returned.
  centre = CanvasToScreen(*placed->canvas, placed->rect.center(), kScreen);
  const GameObject* hit = router.HitTest(centre);
  // Controls are compared, not objects, so a hit on the button's own label passes. When nothing is
  // hit ControlOf gives null, which cannot equal `button` here, and the error then names no
  // covering object.
  if (ControlOf(hit) != button) {
    error = "the button at \"" + path + "\" is covered by " +
            (hit != nullptr ? "\"" + hit->Path() + "\"" : std::string("nothing that takes input"));
    return nullptr;
  }
  return button;
}

}  // namespace

// The handlers keep `engine` by reference, so it must outlive the driver's commands.
void AddUiCommands(AutomationDriver& driver, Engine& engine) {
  driver.AddObjectInspector(InspectUi);
  CommandRegistry& commands = driver.commands();
  // Shared ownership keeps the router and the held table alive after this function returns, for as
  // long as a handler that copied the pointer exists.
  auto pointers = std::make_shared<DriverPointers>(engine);
  commands.Add("click", {"path"}, [&engine, pointers](const json& request) {
    std::string error;
    glm::vec2 centre(0.0F);
    if (PressableButton(engine, pointers->router, request, centre, error) == nullptr) {
      return CommandReply::Fail(error);
    }
    // A fresh id keeps the click apart from pointers that earlier `press` commands still hold
    // down.
    const std::int64_t pointer = pointers->next++;
    // Both events are sent within one request at one point, so no movement comes between them.
    pointers->router.Down(pointer, centre);
    pointers->router.Up(pointer, centre);
    return CommandReply::Ok();
  });
  commands.Add("press", {"path"}, [&engine, pointers](const json& request) {
    std::string error;
    glm::vec2 centre(0.0F);
    Button* button = PressableButton(engine, pointers->router, request, centre, error);
    if (button == nullptr) {
      return CommandReply::Fail(error);
    }
    // This check must come before the stale lookup: once it passes, any entry left for the button
    // belongs to a hold that is already over.
    if (button->isHeld()) {
      return CommandReply::Fail("the button is already held");
    }
    // A hold that ended without a release (the control was hidden) lifts its old pointer.
    if (const auto stale = pointers->held.find(button->id()); stale != pointers->held.end()) {
      // The point (-1, -1) lies outside the 1280x720 screen, so the old pointer is not lifted over
      // a control.
      pointers->router.Up(stale->second, glm::vec2(-1.0F));
      pointers->held.erase(stale);
    }
    const std::int64_t pointer = pointers->next++;
    pointers->router.Down(pointer, centre);
    // Stored by button id, which is how `release` looks it up.
    pointers->held[button->id()] = pointer;
    return CommandReply::Ok();
  });
  commands.Add("release", {"path"}, [&engine, pointers](const json& request) {
    if (!request.contains("path") || !request["path"].is_string()) {
      return CommandReply::Fail("missing field \"path\"");
    }
    // Unlike `press`, this does not ask whether the button is active, interactable or uncovered,
    // so a hold can be ended after the control was hidden or covered.
    GameObject* object = engine.FindPath(request["path"].get<std::string>());
    Button* button = object != nullptr ? object->GetComponent<Button>() : nullptr;
    if (button == nullptr) {
      return CommandReply::Fail("no button at \"" + request["path"].get<std::string>() + "\"");
    }
    // Releasing a button that the driver does not hold sends no event and still replies Ok.
    const auto held = pointers->held.find(button->id());
    if (held != pointers->held.end()) {
      // The finger lifts where it went down, as a held pedal is let go.
      const std::optional<UiPlacement> placed = PlaceInCanvas(*object, kScreen);
      // A button that has left its canvas has no centre, so the finger lifts off the screen.
      const glm::vec2 at =
          placed ? CanvasToScreen(*placed->canvas, placed->rect.center(), kScreen) : glm::vec2(-1);
      pointers->router.Up(held->second, at);
      pointers->held.erase(held);
    }
    return CommandReply::Ok();
  });
  commands.Add("slider", {"path", "value"}, [&engine](const json& request) {
    if (!request.contains("path") || !request["path"].is_string() || !request.contains("value") ||
        !request["value"].is_number()) {
      return CommandReply::Fail("slider needs \"path\" and a number \"value\"");
    }
    const std::string path = request["path"].get<std::string>();
    GameObject* object = engine.FindPath(path);
    Slider* slider = object != nullptr ? object->GetComponent<Slider>() : nullptr;
    if (slider == nullptr) {
      return CommandReply::Fail("no slider at \"" + path + "\"");
    }
    if (!object->activeInHierarchy() || !slider->interactable) {
      return CommandReply::Fail("the slider at \"" + path + "\" is not active or interactable");
    }
    // A JSON number may exceed the float range, for example 1e39 against a largest float of about
    // 3.4e38, so is_number alone is not enough.
    const std::optional<float> value = JsonToFloat(request["value"]);
    if (!value) {
      return CommandReply::Fail("value must be a finite number within the float range");
    }
    // No hit test is made, so a popup over the slider does not stop this command.
    slider->SetValue(*value);
    // Replies with what the slider holds after SetValue, which lets the caller see if it differs
    // from the requested number.
    return CommandReply::Ok(json{{"sliderValue", slider->value}});
  });
}

}  // namespace bv
