#pragma once

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "platform/engine/object_ref.h"

namespace bv {

class Engine;

// Small helpers the menu's components share: showing objects and writing labels through
// the object fields of the scene (a missing object is skipped, as an unset field is).
namespace menu {

void Show(const ObjectRef& ref, bool shown);
bool Shown(const ObjectRef& ref);
void SetText(const ObjectRef& ref, std::string text);
void SetTextColor(const ObjectRef& ref, glm::vec4 color);
void SetInteractable(const ObjectRef& ref, bool interactable);

std::string StoredString(Engine& engine, std::string_view key, std::string_view fallback = "");
int StoredInt(Engine& engine, std::string_view key, int fallback = 0);
/// False (logged) when the value will not be kept after the game closes.
bool Store(Engine& engine, std::string_view key, std::string_view value);
bool Store(Engine& engine, std::string_view key, int value);

}  // namespace menu
}  // namespace bv
