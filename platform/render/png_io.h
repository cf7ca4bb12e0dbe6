#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bv {

/// An 8-bit RGBA picture, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t* At(int x, int y) {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
  const std::uint8_t* At(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

/// Writes a PNG; false with the reason in `error` when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const RgbaImage& image, std::string& error);

/// Reads a PNG of at most `maxPixels` pixels (checked before decoding). Empty with the
/// reason in `error` for a missing, damaged or oversized file.
std::optional<RgbaImage> ReadPng(const std::filesystem::path& path, std::string& error,
                                 std::size_t maxPixels = 4096 * 4096);

}  // namespace bv
