#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/png_io.h"

namespace bv {

/// Pictures for sprites and material textures, by name. Scene builders register generated
/// pictures; a name not registered is looked for as "<name>.png" in the search folders.
/// A name found nowhere is logged once and drawn as a magenta-and-black checker.
class TextureLibrary {
 public:
  TextureLibrary();

  void AddSearchFolder(std::filesystem::path folder);
  void Register(std::string name, RgbaImage image);
  /// A picture that `draw` makes the first time it is looked up, so a generated sprite costs
  /// its drawing only once a screen shows it (start-up draws just the first screen's few).
  void RegisterLazy(std::string name, std::function<RgbaImage()> draw);
  /// Drops a registered picture (drawn or still lazy) and its copy on the GPU, for pictures
  /// that only some screens show. A later lookup of the name searches the folders again.
  void Remove(std::string_view name);
  /// The picture, or null when it cannot be had (then the renderer draws the placeholder).
  const RgbaImage* Find(std::string_view name);
  /// Changes whenever a picture is added or replaced.
  std::uint64_t revision() const { return revision_; }

  static RgbaImage Placeholder();

 private:
  std::vector<std::filesystem::path> folders_;
  std::map<std::string, RgbaImage, std::less<>> images_;
  std::map<std::string, std::function<RgbaImage()>, std::less<>> lazy_;
  std::map<std::string, bool, std::less<>> missing_;
  std::uint64_t revision_ = 1;
};

}  // namespace bv
