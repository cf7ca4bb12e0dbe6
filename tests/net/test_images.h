#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/texture.h"

namespace bv::test {

/// A picture with a different colour in every pixel, so a decode error shows.
Texture PatternTexture(std::uint32_t width, std::uint32_t height);
std::string PngFile(std::uint32_t width, std::uint32_t height);
std::string JpegFile(std::uint32_t width, std::uint32_t height);
/// A PNG signature and a valid IHDR chunk claiming the size, and no image data: a
/// decoder that looks at the size first refuses it without allocating.
std::string PngHeaderClaiming(std::uint32_t width, std::uint32_t height);

}  // namespace bv::test
