/*
 * Makes picture files in memory for the tests. PngFile and JpegFile encode the same pixel pattern
 * and throw on failure, so a test does not go on with an empty file. PngHeaderClaiming writes its
 * bytes by hand, with no pixels behind the size.
 */
#include "test_images.h"

#include <turbojpeg.h>

#include <array>
#include <stdexcept>

#include "platform/net/png_encoder.h"

namespace bv::test {

namespace {

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) {
      // The subtraction gives an all-ones mask when the low bit is set, else zero, so the
      // polynomial is applied without a branch.
      crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
  }
  return ~crc;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFFU));
  }
}

}  // namespace

Texture PatternTexture(std::uint32_t width, std::uint32_t height) {
  Texture texture{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &texture.rgba[(std::size_t{y} * width + x) * 4];
      // Values wrap at 256 (x = 37 gives 259, stored as 3); as 7 is odd, red repeats only after
      // 256 columns.
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 13);
      p[2] = static_cast<std::uint8_t>((x + y) * 3);
      p[3] = 255;
    }
  }
  return texture;
}

std::string PngFile(std::uint32_t width, std::uint32_t height) {
  const auto bytes = EncodePng(PatternTexture(width, height));
  if (!bytes) {
    throw std::runtime_error("PNG encoding failed");
  }
  return std::string(bytes->begin(), bytes->end());
}

std::string JpegFile(std::uint32_t width, std::uint32_t height) {
  const Texture texture = PatternTexture(width, height);
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(handle, texture.rgba.data(), static_cast<int>(width), 0,
                             static_cast<int>(height), TJPF_RGBA, &jpeg, &size, TJSAMP_444, 90, 0);
  std::string out;
  if (rc == 0) {
    out.assign(reinterpret_cast<const char*>(jpeg), size);
  }
  // After the copy and before the throw, so both outcomes release the buffer and the handle.
  tjFree(jpeg);
  tjDestroy(handle);
  if (rc != 0) {
    throw std::runtime_error("JPEG encoding failed");
  }
  return out;
}

std::string PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string chunk = "IHDR";
  PutBigEndian(chunk, width);
  PutBigEndian(chunk, height);
  chunk += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  // The length counts the 13 data bytes (4 + 4 + 5) without the type, while the CRC covers type
  // and data.
  PutBigEndian(out, 13);
  out += chunk;
  PutBigEndian(out, Crc32(chunk));
  return out;
}

}  // namespace bv::test
