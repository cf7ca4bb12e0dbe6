// Downloaded image bytes through format detection, the header size check and decoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/net/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small caps keep each run fast; the check is the same at any size.
  const bv::ImageLimits limits{.maxSide = 512, .maxPixels = 256 * 256};
  std::string error;
  const auto texture = bv::DecodeImage(std::span<const std::uint8_t>(data, size), limits, error);
  if (texture) {
    const std::size_t pixels = std::size_t{texture->width} * texture->height;
    if (texture->width == 0 || texture->width > limits.maxSide ||
        texture->height > limits.maxSide || pixels > limits.maxPixels ||
        texture->rgba.size() != pixels * 4) {
      std::abort();
    }
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
