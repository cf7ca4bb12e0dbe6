/*
 * Looks up scene objects, their components and the settings service afresh on each call, so
 * nothing is cached between calls. The UI setters return nothing, so a caller cannot tell a
 * skipped write from a done one. Reads fall back to the caller's default when no settings service
 * exists, while writes report that case as a failure.
 */
#include "menu/menu_objects.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace bv::menu {

void Show(const ObjectRef& ref, bool shown) {
  if (GameObject* o = ref.get()) {
    o->SetActive(shown);
  }
}

// Asks for the state in the hierarchy, not the flag that Show sets, so the two need not agree.
bool Shown(const ObjectRef& ref) {
  const GameObject* o = ref.get();
  return o != nullptr && o->activeInHierarchy();
}

void SetText(const ObjectRef& ref, std::string text) {
  GameObject* o = ref.get();
  if (Text* label = o != nullptr ? o->GetComponent<Text>() : nullptr) {
    label->text = std::move(text);
  }
}

void SetTextColor(const ObjectRef& ref, glm::vec4 color) {
  GameObject* o = ref.get();
  if (Text* label = o != nullptr ? o->GetComponent<Text>() : nullptr) {
    label->color = color;
  }
}

void SetInteractable(const ObjectRef& ref, bool interactable) {
  GameObject* o = ref.get();
  if (Button* button = o != nullptr ? o->GetComponent<Button>() : nullptr) {
    button->interactable = interactable;
  }
}

// The view is copied into an owned string, so the result does not depend on the fallback's
// lifetime.
std::string StoredString(Engine& engine, std::string_view key, std::string_view fallback) {
  const SettingsStore* store = engine.GetService<SettingsStore>();
  return store != nullptr ? store->GetString(key, fallback) : std::string(fallback);
}

int StoredInt(Engine& engine, std::string_view key, int fallback) {
  const SettingsStore* store = engine.GetService<SettingsStore>();
  return store != nullptr ? store->GetInt(key, fallback) : fallback;
}

bool Store(Engine& engine, std::string_view key, std::string_view value) {
  SettingsStore* store = engine.GetService<SettingsStore>();
  // The null test comes first, so a missing store and a refused write share one failure path.
  if (store == nullptr || !store->SetString(key, value)) {
    LogError("menu", "\"" + std::string(key) + "\" = \"" + std::string(value) +
                         "\" will not be kept: the settings cannot be saved");
    return false;
  }
  return true;
}

// A bool argument also picks this overload, so true is stored as 1; a float is truncated, 0.7 to
// 0.
bool Store(Engine& engine, std::string_view key, int value) {
  SettingsStore* store = engine.GetService<SettingsStore>();
  if (store == nullptr || !store->SetInt(key, value)) {
    LogError("menu", "\"" + std::string(key) + "\" = " + std::to_string(value) +
                         " will not be kept: the settings cannot be saved");
    return false;
  }
  return true;
}

}  // namespace bv::menu
