/*
 * Turns encoded image bytes into RGBA pixels held in memory. The leading bytes select the PNG or
 * the JPEG path, and both paths follow the same order: open a decoder, read the header, check the
 * dimensions, allocate the pixel buffer, decode into it. Allocation comes after the check, so a
 * small file that declares huge dimensions costs no pixel memory. Failures return null with a
 * reason in the caller's string, and the decoder handles are released on every return path.
 */
#include "platform/net/image_decoder.h"

#include <spng.h>
#include <turbojpeg.h>

#include <array>
#include <memory>

namespace bv {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Metadata chunks (text, ICC profiles) are not needed; cap what the decoder may hold.
constexpr std::size_t kPngChunkLimit = 1024 * 1024;
constexpr std::size_t kPngChunkCacheLimit = 4 * 1024 * 1024;

struct SpngDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct TurboJpegDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};

// Takes 64-bit sides so that the product of two 32-bit PNG dimensions cannot wrap. Both caps are
// inclusive: with the defaults, 4096x4096 gives exactly 16777216 pixels and passes, while 4097x1
// fails on its side. With those defaults the side cap already implies the pixel cap; the latter
// matters once it is set lower than the square of the side.
bool WithinLimits(std::uint64_t width, std::uint64_t height, const ImageLimits& limits,
                  std::string& error) {
  if (width == 0 || height == 0) {
    error = "image has no pixels";
    return false;
  }
  if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels) {
    error = "image of " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels is over the cap of " + std::to_string(limits.maxSide) + " per side and " +
            std::to_string(limits.maxPixels) + " in all";
    return false;
  }
  return true;
}

std::optional<Texture> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                 std::string& error) {
  std::unique_ptr<spng_ctx, SpngDeleter> ctx(spng_ctx_new(0));
  if (!ctx) {
    error = "PNG decoder could not start";
    return std::nullopt;
  }
  // With these limits set, libspng itself rejects an oversized side while reading the header,
  // which is why the two user-limit codes get their own message below. The total pixel count is
  // not covered here and is left to WithinLimits.
  spng_set_image_limits(ctx.get(), limits.maxSide, limits.maxSide);
  spng_set_chunk_limits(ctx.get(), kPngChunkLimit, kPngChunkCacheLimit);
  int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (rc == 0) {
    rc = spng_get_ihdr(ctx.get(), &ihdr);
  }
  if (rc == SPNG_EUSER_WIDTH || rc == SPNG_EUSER_HEIGHT) {
    error = "PNG side over the cap of " + std::to_string(limits.maxSide) + " pixels";
    return std::nullopt;
  }
  if (rc != 0) {
    error = std::string("PNG header unreadable: ") + spng_strerror(rc);
    return std::nullopt;
  }
  if (!WithinLimits(ihdr.width, ihdr.height, limits, error)) {
    return std::nullopt;
  }
  std::size_t size = 0;
  rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  // The size libspng reports must equal the tightly packed RGBA size, since it becomes the length
  // of the texture's buffer. A 2x3 image has to give 24 bytes.
  if (rc != 0 || size != std::size_t{ihdr.width} * ihdr.height * 4) {
    error = std::string("PNG size unusable: ") + spng_strerror(rc);
    return std::nullopt;
  }
  Texture texture{ihdr.width, ihdr.height, std::vector<std::uint8_t>(size)};
  // Whatever the file's colour type, the output is 8-bit RGBA. SPNG_DECODE_TRNS applies
  // transparency stored in a tRNS chunk; without it such pixels would come out opaque.
  rc = spng_decode_image(ctx.get(), texture.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (rc != 0) {
    error = std::string("PNG damaged: ") + spng_strerror(rc);
    return std::nullopt;
  }
  return texture;
}

std::optional<Texture> DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error) {
  std::unique_ptr<void, TurboJpegDeleter> handle(tjInitDecompress());
  if (!handle) {
    error = "JPEG decoder could not start";
    return std::nullopt;
  }
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  // The library takes a non-const buffer but does not write to it.
  auto* data = const_cast<unsigned char*>(bytes.data());
  const auto size = static_cast<unsigned long>(bytes.size());
  if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colorspace) !=
      0) {
    error = std::string("JPEG header unreadable: ") + tjGetErrorStr2(handle.get());
    return std::nullopt;
  }
  // The signed values are tested before the casts, because a negative one would turn into a huge
  // unsigned number.
  if (width <= 0 || height <= 0 ||
      !WithinLimits(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits,
                    error)) {
    // WithinLimits writes its own reason, so the text is still empty only when the sign test above
    // ended the condition early. This relies on DecodeImage clearing the string first.
    if (error.empty()) {
      error = "JPEG has no pixels";
    }
    return std::nullopt;
  }
  Texture texture{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) *
                                            static_cast<std::size_t>(height) * 4)};
  // Warnings (truncated or corrupt data) count as failures; the scan limit stops
  // progressive files built to take minutes of decoder time.
  const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  // A pitch of 0 means rows of width * 4 bytes without padding, and with no bottom-up flag the top
  // row comes first, as Texture requires. JPEG carries no alpha, so that channel is filled as
  // opaque.
  if (tjDecompress2(handle.get(), data, size, texture.rgba.data(), width, 0, height, TJPF_RGBA,
                    flags) != 0) {
    error = std::string("JPEG damaged: ") + tjGetErrorStr2(handle.get());
    return std::nullopt;
  }
  return texture;
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes) {
  // The length is tested before the comparison, so a shorter or empty span is never read past its
  // end.
  if (bytes.size() >= kPngSignature.size() &&
      std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return ImageFormat::Png;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    return ImageFormat::Jpeg;
  }
  return ImageFormat::Unknown;
}

std::optional<Texture> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                   std::string& error) {
  error.clear();
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::Png:
      return DecodePng(bytes, limits, error);
    case ImageFormat::Jpeg:
      return DecodeJpeg(bytes, limits, error);
    case ImageFormat::Unknown:
      break;
  }
  error = "not a PNG or JPEG image";
  return std::nullopt;
}

}  // namespace bv
