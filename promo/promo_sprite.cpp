#include "promo/promo_sprite.h"

#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/texture_library.h"

namespace bv {

std::string RegisterPromotionSprite(Engine& engine, const Texture& texture, std::string name) {
  TextureLibrary* library = engine.GetService<TextureLibrary>();
  if (library == nullptr) {
    library = &engine.SetService(std::make_shared<TextureLibrary>());
  }
  RgbaImage image;
  image.width = static_cast<int>(texture.width);
  image.height = static_cast<int>(texture.height);
  image.pixels = texture.rgba;
  library->Register(name, std::move(image));
  return name;
}

}  // namespace bv
