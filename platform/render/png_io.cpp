/*
 * Converts between PNG files and 8-bit RGBA pictures in memory, using libspng. Writing encodes the
 * whole picture to a buffer before the file is opened, so a failed encode leaves an existing file
 * as it was. Reading loads the whole file, checks the size in its header and only then allocates
 * and decodes the pixels.
 */
#include "platform/render/png_io.h"

#include <spng.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace bv {
namespace {
// Frees the context on every return path, early errors included.
struct CtxDeleter {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;
}  // namespace

bool WritePng(const std::filesystem::path& path, const RgbaImage& image, std::string& error) {
  // The buffer must hold exactly four bytes per pixel, 24 for a 2x3 picture. Widening the width
  // first keeps the product from overflowing int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    error = "picture has no pixels or the wrong size";
    return false;
  }
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) {
    error = "PNG encoder unavailable";
    return false;
  }
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(image.width);
  ihdr.height = static_cast<std::uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx.get(), &ihdr);
  // SPNG_FMT_PNG takes the pixels as the header describes them, with no conversion; finalizing
  // adds the end chunk that completes the PNG.
  int rc = spng_encode_image(ctx.get(), image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG,
                             SPNG_ENCODE_FINALIZE);
  if (rc != 0) {
    error = std::string("PNG encoding failed: ") + spng_strerror(rc);
    return false;
  }
  std::size_t size = 0;
  int err = 0;
  void* data = spng_get_png_buffer(ctx.get(), &size, &err);
  if (data == nullptr) {
    error = std::string("PNG encoding failed: ") + spng_strerror(err);
    return false;
  }
  // The buffer now belongs to the caller and not the context, so it needs its own release through
  // free.
  std::unique_ptr<void, decltype(&std::free)> owned(data, &std::free);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the last bytes, so a failure there also shows in the check that follows.
  out.close();
  if (!out) {
    error = "cannot write '" + path.string() + "'";
    return false;
  }
  return true;
}

std::optional<RgbaImage> ReadPng(const std::filesystem::path& path, std::string& error,
                                 std::size_t maxPixels) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open '" + path.string() + "'";
    return std::nullopt;
  }
  // The decoder reads from this buffer without copying it, so it is declared before the context
  // and outlives it.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) {
    error = "PNG decoder unavailable";
    return std::nullopt;
  }
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  // Limits a chunk to 1 MiB and the chunk cache to 4 MiB.
  spng_set_chunk_limits(ctx.get(), 1U << 20, 1U << 22);
  spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) {
    error = "'" + path.string() + "' is not a readable PNG: " + spng_strerror(rc);
    return std::nullopt;
  }
  // Limits the area, not the shape: with the default limit 8192x2048 just passes, while 5000x4000
  // is refused.
  if (static_cast<std::size_t>(ihdr.width) * ihdr.height > maxPixels) {
    error = "'" + path.string() + "' is too large (" + std::to_string(ihdr.width) + "x" +
            std::to_string(ihdr.height) + ")";
    return std::nullopt;
  }
  std::size_t size = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size); rc != 0) {
    error = "'" + path.string() + "': " + spng_strerror(rc);
    return std::nullopt;
  }
  RgbaImage img;
  img.width = static_cast<int>(ihdr.width);
  img.height = static_cast<int>(ihdr.height);
  img.pixels.resize(size);
  // Palette, grey and 16-bit pictures all come out as RGBA8. SPNG_DECODE_TRNS applies transparency
  // kept in a separate tRNS chunk, which would otherwise be lost.
  if (int rc =
          spng_decode_image(ctx.get(), img.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
      rc != 0) {
    error = "'" + path.string() + "' is damaged: " + spng_strerror(rc);
    return std::nullopt;
  }
  return img;
}

}  // namespace bv
