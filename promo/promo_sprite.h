#pragma once

#include <string>

#include "platform/net/texture.h"

namespace bv {

class Engine;

/// Puts a downloaded promotion picture into the engine's texture library under `name`
/// (replacing an earlier one of that name; installing the library when there is none), so
/// an Image shows it whole by that sprite name. Returns `name`.
std::string RegisterPromotionSprite(Engine& engine, const Texture& texture, std::string name);

}  // namespace bv
