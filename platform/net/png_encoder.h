#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/net/texture.h"

namespace bv {

/// The texture as an RGBA PNG file (libspng); null when it has no pixels or the pixel
/// buffer does not match its size.
std::optional<std::vector<std::uint8_t>> EncodePng(const Texture& texture);

}  // namespace bv
