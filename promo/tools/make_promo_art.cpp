// Writes the pictures of the bundled promotion feed: make_promo_art <content/promo folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/net/png_encoder.h"
#include "promo/tools/promo_art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_promo_art <output folder>\n");
    return 2;
  }
  // The folder and its missing parents are created first, since opening a file does not create
  // directories.
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const bv::PromoArt& art : bv::MakePromoArt()) {
    const auto png = bv::EncodePng(art.picture);
    std::ofstream out(folder / art.fileName, std::ios::binary);
    // A failed encode is caught before png is dereferenced, and a file that could not be opened
    // shows up as a failed write.
    if (!png || !out.write(reinterpret_cast<const char*>(png->data()),
                           static_cast<std::streamsize>(png->size()))) {
      std::fprintf(stderr, "cannot write %s\n", art.fileName.c_str());
      return 1;
    }
  }
  return 0;
}
