/*
 * Works on menu objects through references that may be empty: a lookup that finds no object, child
 * or component turns the call into a no-op or an empty string. StoreUnlock writes an unlock and
 * undoes it on failure, and ShowAdResult runs the timed message that ends a rewarded-ad request.
 */
#include "menu/cosmetic_entries.h"

#include <utility>

#include "core/ads_service.h"
#include "menu/menu_objects.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/image.h"

namespace bv::menu {

void ShowEntryChild(const ObjectRef& entry, std::size_t index, bool shown) {
  const GameObject* o = entry.get();
  if (GameObject* child = o != nullptr ? o->Child(index) : nullptr) {
    child->SetActive(shown);
  }
}

std::string SpriteOf(const ObjectRef& ref) {
  const GameObject* o = ref.get();
  const Image* image = o != nullptr ? o->GetComponent<Image>() : nullptr;
  return image != nullptr ? image->sprite : std::string();
}

void SetSprite(const ObjectRef& ref, const std::string& sprite) {
  const GameObject* o = ref.get();
  if (Image* image = o != nullptr ? o->GetComponent<Image>() : nullptr) {
    image->sprite = sprite;
  }
}

void PlayClip(const ObjectRef& source, const std::string& clip) {
  const GameObject* o = source.get();
  if (AudioSource* sound = o != nullptr ? o->GetComponent<AudioSource>() : nullptr) {
    sound->clip = clip;
    sound->Play();
  }
}

bool StoreUnlock(Engine& engine, std::string_view key) {
  SettingsStore* store = engine.GetService<SettingsStore>();
  if (store == nullptr) {
    LogError("menu", "no settings store: \"" + std::string(key) + "\" cannot be unlocked");
    return false;
  }
  // Read ahead of the write, because afterwards the store may already answer "Yes" and the old
  // value would be lost.
  const std::string before = store->GetString(key);
  if (!Store(engine, key, "Yes")) {
    store->SetString(key, before);
    return false;
  }
  return true;
}

// Panel, label and text are taken by value, so they live in the coroutine across the wait; engine
// is a reference and has to outlive it.
Task ShowAdResult(Engine& engine, ObjectRef panel, ObjectRef label, std::string text,
                  double seconds) {
  SetText(label, std::move(text));
  Show(panel, true);
  co_await WaitRealSeconds(seconds);
  Show(panel, false);
  AdsServiceOf(engine).SetRewardedAdFor("None");
}

}  // namespace bv::menu
