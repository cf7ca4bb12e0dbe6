#include "platform/automation/ui_commands.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/automation/automation_driver.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace bv {

using nlohmann::json;

namespace {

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
    reply["materialColor"] = ToJson(renderer->material->color);
  }
}

// Finds the control for click/press/release; refuses what a player could not press.
Button* PressableButton(Engine& engine, const json& request, std::string& error) {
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
  return button;
}

}  // namespace

void AddUiCommands(AutomationDriver& driver, Engine& engine) {
  driver.AddObjectInspector(InspectUi);
  CommandRegistry& commands = driver.commands();
  commands.Add("click", [&engine](const json& request) {
    std::string error;
    Button* button = PressableButton(engine, request, error);
    if (button == nullptr) {
      return CommandReply::Fail(error);
    }
    button->PointerDown();
    button->PointerUp(true);
    return CommandReply::Ok();
  });
  commands.Add("press", [&engine](const json& request) {
    std::string error;
    Button* button = PressableButton(engine, request, error);
    if (button == nullptr) {
      return CommandReply::Fail(error);
    }
    button->PointerDown();
    return CommandReply::Ok();
  });
  commands.Add("release", [&engine](const json& request) {
    if (!request.contains("path") || !request["path"].is_string()) {
      return CommandReply::Fail("missing field \"path\"");
    }
    GameObject* object = engine.FindPath(request["path"].get<std::string>());
    Button* button = object != nullptr ? object->GetComponent<Button>() : nullptr;
    if (button == nullptr) {
      return CommandReply::Fail("no button at \"" + request["path"].get<std::string>() + "\"");
    }
    button->PointerUp(true);
    return CommandReply::Ok();
  });
  commands.Add("slider", [&engine](const json& request) {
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
    const double value = request["value"].get<double>();
    if (!std::isfinite(value)) {
      return CommandReply::Fail("value must be a finite number");
    }
    slider->SetValue(static_cast<float>(value));
    return CommandReply::Ok(json{{"sliderValue", slider->value}});
  });
}

}  // namespace bv
