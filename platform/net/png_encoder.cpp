/*
 * Encodes a texture as a PNG in memory and returns the bytes in a vector, or null if any checked
 * step fails.
 */
#include "platform/net/png_encoder.h"

#include <spng.h>

#include <cstdlib>
#include <memory>

namespace bv {

namespace {
struct SpngDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(const Texture& texture) {
  const std::size_t size = std::size_t{texture.width} * texture.height * 4;
  // The encoder reads `size` bytes from the pixel buffer, so a shorter vector must not get past
  // this point.
  if (size == 0 || texture.rgba.size() != size) {
    return std::nullopt;
  }
  std::unique_ptr<spng_ctx, SpngDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) {
    return std::nullopt;
  }
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = texture.width;
  ihdr.height = texture.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  // SPNG_FMT_PNG says the pixels already have the layout the header declares, so the 8-bit
  // truecolour-alpha header must match Texture's RGBA bytes.
  if (spng_set_ihdr(ctx.get(), &ihdr) != 0 ||
      spng_encode_image(ctx.get(), texture.rgba.data(), size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) !=
          0) {
    return std::nullopt;
  }
  std::size_t length = 0;
  int error = 0;
  // Ownership of the finished buffer passes to the caller here. It comes from malloc, hence the
  // free-based deleter, and is copied into the vector before being released.
  std::unique_ptr<void, FreeDeleter> buffer(spng_get_png_buffer(ctx.get(), &length, &error));
  if (!buffer || error != 0) {
    return std::nullopt;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

}  // namespace bv
