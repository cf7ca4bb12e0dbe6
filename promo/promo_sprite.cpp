/*
 * Hands decoded promotion pictures to the engine's texture library and removes them again by name;
 * both overloads of RegisterPromotionSprite meet in Register and differ only in whether the pixels
 * are copied or moved.
 */
#include "promo/promo_sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture_library.h"

namespace bv {

namespace {

TextureLibrary& Library(Engine& engine) {
  TextureLibrary* library = engine.GetService<TextureLibrary>();
  if (library == nullptr) {
    library = &engine.SetService(std::make_shared<TextureLibrary>());
  }
  return *library;
}

std::string Register(Engine& engine, std::uint32_t width, std::uint32_t height,
                     std::vector<std::uint8_t> pixels, std::string name) {
  RgbaImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels = std::move(pixels);
  // The name is passed without a move because it is still needed for the return value.
  Library(engine).Register(name, std::move(image));
  return name;
}

}  // namespace

std::string RegisterPromotionSprite(Engine& engine, const Texture& texture, std::string name) {
  return Register(engine, texture.width, texture.height, texture.rgba, std::move(name));
}

std::string RegisterPromotionSprite(Engine& engine, Texture&& texture, std::string name) {
  return Register(engine, texture.width, texture.height, std::move(texture.rgba), std::move(name));
}

void ForgetPromotionSprite(Engine& engine, std::string_view name) {
  // Asks the engine directly instead of calling Library, which would create a library just to
  // remove from it.
  if (TextureLibrary* library = engine.GetService<TextureLibrary>()) {
    library->Remove(name);
  }
}

}  // namespace bv
