#pragma once

#include <cstdint>
#include <vector>

namespace bv {

/// A decoded picture: 8-bit RGBA rows from the top, no padding.
struct Texture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  /// width × height × 4 bytes.
  std::vector<std::uint8_t> rgba;
};

}  // namespace bv
