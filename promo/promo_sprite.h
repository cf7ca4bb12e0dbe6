#pragma once

#include <string>
#include <string_view>

#include "platform/net/texture.h"

namespace bv {

class Engine;

/// Puts a downloaded promotion picture into the engine's texture library under `name`
/// (replacing an earlier one of that name; installing the library when there is none), so
/// an Image shows it whole by that sprite name. Returns `name`.
std::string RegisterPromotionSprite(Engine& engine, const Texture& texture, std::string name);
/// The same, taking the pixels over instead of copying them.
std::string RegisterPromotionSprite(Engine& engine, Texture&& texture, std::string name);

/// Drops a promotion picture registered under `name` (from the library and the GPU), when the
/// screen that showed it goes away. Nothing happens without a library or such a picture.
void ForgetPromotionSprite(Engine& engine, std::string_view name);

}  // namespace bv
