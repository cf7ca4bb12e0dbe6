#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/net/http_limits.h"
#include "platform/net/texture.h"

namespace bv {

enum class ImageFormat { Unknown, Png, Jpeg };

/// By the file signature only; what a server claims as content type does not count.
ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes);

/// Decodes a PNG (libspng) or baseline/progressive JPEG (libjpeg-turbo) into RGBA. The
/// header is read first and the image refused, before any pixel is decoded, when a side
/// or the pixel count exceeds `limits`. Any other format, a damaged file or a decoder
/// warning gives null and the reason in `error`. Safe for untrusted bytes; thread-safe.
std::optional<Texture> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                   std::string& error);

}  // namespace bv
