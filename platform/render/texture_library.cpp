/*
 * Finds pictures by name from three sources in turn: those held in memory, those drawn on first
 * use, and PNG files in the search folders. A name that fails is remembered, and Find returns null
 * for it until it is registered. The revision number tells users of the library that textures they
 * made from its pictures may be out of date.
 */
#include "platform/render/texture_library.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace bv {
namespace {

bool SafeName(std::string_view name) {
  // A sprite name is a file name only: no folders, no way out of the search folders.
  return !name.empty() && name.size() < 128 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == ' ' ||
           c == '.';
  }) && name.find("..") == std::string_view::npos;
}

// Makes a white image whose alpha comes from `shade`, called at pixel centres in 0..1 coordinates.
// Results are clamped, so a shade may return a plain distance in pixels.
RgbaImage Generated(int w, int h, auto&& shade) {
  RgbaImage img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float a = shade((static_cast<float>(x) + 0.5F) / static_cast<float>(w),
                            (static_cast<float>(y) + 0.5F) / static_cast<float>(h));
      std::uint8_t* p = img.At(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0F, 1.0F) * 255.0F + 0.5F);
    }
  }
  return img;
}

}  // namespace

// Magenta and black squares of four pixels each.
RgbaImage TextureLibrary::Placeholder() {
  RgbaImage img{16, 16, std::vector<std::uint8_t>(16 * 16 * 4)};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool on = ((x / 4) + (y / 4)) % 2 == 0;
      std::uint8_t* p = img.At(x, y);
      p[0] = on ? 255 : 0;
      p[1] = 0;
      p[2] = on ? 255 : 0;
      p[3] = 255;
    }
  }
  return img;
}

TextureLibrary::TextureLibrary() {
  // Shapes every UI needs, drawn here so a scene works without image files.
  Register("Circle", Generated(64, 64, [](float u, float v) {
             const float d = std::hypot(u - 0.5F, v - 0.5F);
             // Distance to the rim in pixels, so the edge fades over one pixel: half a pixel
             // inside gives alpha 0.5.
             return (0.5F - d) * 64.0F;
           }));
  Register("Rounded", Generated(64, 64, [](float u, float v) {
             const float r = 0.2F;
             // Measures from an inner square reaching 0.3 from the centre; inside it both
             // distances are 0 and the pixel is solid.
             const float dx = std::max(std::abs(u - 0.5F) - (0.5F - r), 0.0F);
             const float dy = std::max(std::abs(v - 0.5F) - (0.5F - r), 0.0F);
             return (r - std::hypot(dx, dy)) * 64.0F;
           }));
  Register("Ring", Generated(64, 64, [](float u, float v) {
             const float d = std::hypot(u - 0.5F, v - 0.5F);
             // The nearer of the two rims decides, leaving a band of 0.14 * 64, about 9 pixels.
             return std::min((0.5F - d) * 64.0F, (d - 0.36F) * 64.0F);
           }));
}

void TextureLibrary::AddSearchFolder(std::filesystem::path folder) {
  folders_.push_back(std::move(folder));
}

void TextureLibrary::Register(std::string name, RgbaImage image) {
  // The new picture replaces a remembered failure or a waiting draw function. The erasures come
  // first because the name is moved away below.
  missing_.erase(name);
  lazy_.erase(name);
  images_[std::move(name)] = std::move(image);
  ++revision_;
}

// Stores the function without running it; a finished picture of that name is dropped so that the
// next Find draws anew.
void TextureLibrary::RegisterLazy(std::string name, std::function<RgbaImage()> draw) {
  missing_.erase(name);
  images_.erase(name);
  lazy_[std::move(name)] = std::move(draw);
  ++revision_;
}

void TextureLibrary::Remove(std::string_view name) {
  const auto image = images_.find(name);
  const auto lazy = lazy_.find(name);
  if (image == images_.end() && lazy == lazy_.end()) {
    return;
  }
  if (image != images_.end()) {
    images_.erase(image);
  }
  if (lazy != lazy_.end()) {
    lazy_.erase(lazy);
  }
  // A new revision makes the renderer let go of the texture it made from the picture.
  ++revision_;
}

// Add search folders before the first lookup: a remembered failure is not tried again when a
// folder is added later.
const RgbaImage* TextureLibrary::Find(std::string_view name) {
  if (auto it = images_.find(name); it != images_.end()) {
    return &it->second;
  }
  if (auto it = lazy_.find(name); it != lazy_.end()) {
    // Not a change of any picture already handed out, so the revision stays.
    const std::function<RgbaImage()> draw = std::move(it->second);
    // The function was moved out first, so it outlives its entry.
    lazy_.erase(it);
    return &(images_[std::string(name)] = draw());
  }
  if (missing_.count(name) != 0) {
    return nullptr;
  }
  if (SafeName(name)) {
    // Folders are tried in the order they were added, and the first readable file wins.
    for (const auto& folder : folders_) {
      const auto path = folder / (std::string(name) + ".png");
      std::error_code ec;
      // With an error code, a folder that cannot be examined counts as having no file instead of
      // throwing.
      if (!std::filesystem::exists(path, ec)) {
        continue;
      }
      std::string error;
      if (auto img = ReadPng(path, error)) {
        auto& stored = images_[std::string(name)] = std::move(*img);
        ++revision_;
        return &stored;
      }
      // A file that cannot be decoded is logged, and the search goes on in the next folder.
      LogError("render", "texture '" + std::string(name) + "': " + error);
    }
  }
  LogWarning("render", "texture '" + std::string(name) + "' not found; drawing a placeholder");
  missing_.emplace(std::string(name), true);
  return nullptr;
}

}  // namespace bv
