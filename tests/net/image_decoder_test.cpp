/*
 * Checks DecodeImage on generated PNG and JPEG files, on files over the size limits and on damaged
 * or foreign bytes, and checks that EncodePng refuses inconsistent textures. Files are built in
 * memory by the test image helpers and passed as byte views. A refusal must yield no texture and a
 * reason in the error string.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/net/image_decoder.h"
#include "platform/net/png_encoder.h"
#include "test_images.h"

namespace bv {
namespace {

// A view without a copy. Over a temporary string it is valid only until the end of the full
// expression, which is enough for passing it straight to DecodeImage.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ImageDecoder, PngRoundTripsExactlyAndJpegKeepsItsSize) {
  std::string error;
  const auto png = DecodeImage(Bytes(test::PngFile(17, 9)), ImageLimits{}, error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->width, 17U);
  EXPECT_EQ(png->rgba, test::PatternTexture(17, 9).rgba);
  const auto jpeg = DecodeImage(Bytes(test::JpegFile(33, 7)), ImageLimits{}, error);
  ASSERT_TRUE(jpeg) << error;
  EXPECT_EQ(jpeg->width, 33U);
  EXPECT_EQ(jpeg->height, 7U);
}

TEST(ImageDecoder, TheSizeIsJudgedFromTheHeaderBeforeDecoding) {
  // At most 2500 pixels: 100x25 and 50x50 hit that exactly and fit, while 51x50 = 2550 does not.
  // 101x1 has few pixels but fails on its side.
  const ImageLimits limits{.maxSide = 100, .maxPixels = 50 * 50};
  struct Case {
    std::uint32_t width, height;
    bool fits;
  };
  for (const Case c : {Case{100, 25, true}, Case{101, 1, false}, Case{1, 101, false},
                       Case{51, 50, false}, Case{50, 50, true}}) {
    std::string error;
    const bool decoded =
        DecodeImage(Bytes(test::PngFile(c.width, c.height)), limits, error).has_value();
    EXPECT_EQ(decoded, c.fits) << c.width << "x" << c.height << ": " << error;
    EXPECT_EQ(DecodeImage(Bytes(test::JpegFile(c.width, c.height)), limits, error).has_value(),
              c.fits)
        << "jpeg " << c.width << "x" << c.height;
  }
  // A header alone claiming 4 G pixels is refused on the header, with the cap named.
  std::string error;
  EXPECT_FALSE(DecodeImage(Bytes(test::PngHeaderClaiming(65535, 65535)), ImageLimits{}, error));
  EXPECT_NE(error.find("over the cap"), std::string::npos) << error;
}

TEST(ImageDecoder, OtherFormatsAndDamagedFilesAreRefused) {
  const std::string png = test::PngFile(8, 8);
  const std::string jpeg = test::JpegFile(16, 16);
  std::string flippedCrc = png;
  // The signature takes 8 bytes, the chunk length 4, the type 4 and the IHDR data 13, so the CRC
  // starts at offset 29.
  flippedCrc[29] = static_cast<char>(flippedCrc[29] ^ 0x01);  // inside the IHDR CRC
  for (const std::string& bytes : {
           // In order: empty input, three foreign formats, a bare PNG signature, a PNG without its
           // end, the bad CRC, two cut JPEGs and a zero width. The GIF literal needs its explicit
           // length because it contains zero bytes.
           std::string(),
           std::string("GIF89a\x01\x00\x01\x00", 10),
           std::string("BM") + std::string(60, '\0'),
           std::string("<svg xmlns='http://www.w3.org/2000/svg'/>"),
           png.substr(0, 8),
           png.substr(0, png.size() - 20),
           flippedCrc,
           jpeg.substr(0, 3),
           jpeg.substr(0, jpeg.size() / 2),
           test::PngHeaderClaiming(0, 10),
       }) {
    std::string error;
    EXPECT_FALSE(DecodeImage(Bytes(bytes), ImageLimits{}, error)) << bytes.size() << " bytes";
    EXPECT_FALSE(error.empty());
  }
}

TEST(PngEncoder, RefusesTexturesWhosePixelsDoNotMatchTheirSize) {
  EXPECT_FALSE(EncodePng(Texture{}));
  // 2 x 2 pixels at 4 bytes each need 16 bytes, so 15 is one short.
  EXPECT_FALSE(EncodePng(Texture{2, 2, std::vector<std::uint8_t>(15)}));
}

}  // namespace
}  // namespace bv
