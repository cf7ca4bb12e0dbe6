#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace bv {

/// One rasterised glyph: where it sits in the atlas and how it stands on the baseline
/// (pixels, y up from the baseline).
struct Glyph {
  glm::vec2 uvMin{0.0F};
  glm::vec2 uvMax{0.0F};
  glm::vec2 size{0.0F};
  /// Left edge and top edge relative to the pen on the baseline.
  glm::vec2 bearing{0.0F};
  float advance = 0.0F;
};

/// Glyphs of the UI font rasterised by FreeType on demand into one 8-bit atlas. Without a
/// usable font file every character becomes a visible box (and one log line), never a crash.
class FontAtlas {
 public:
  static constexpr int kAtlasSize = 2048;

  /// Opens the regular and (optional) bold faces; a missing file leaves boxes for glyphs.
  FontAtlas(const std::filesystem::path& regular, const std::filesystem::path& bold);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  /// The game's DejaVu faces from the system font folder (fonts-dejavu-core).
  static std::unique_ptr<FontAtlas> LoadDefault();

  bool hasFont() const { return regular_ != nullptr; }
  /// The glyph of `codepoint` at `pixelSize` (clamped to 4..300).
  const Glyph& Get(char32_t codepoint, int pixelSize, bool bold);
  /// Distance from the baseline to the top of a line, and between baselines, in pixels.
  float Ascender(int pixelSize) const;
  float LineHeight(int pixelSize) const;

  /// Single-channel coverage of the atlas's top `rows()` rows (kAtlasSize bytes each); the
  /// rows below hold no glyph yet and are not stored. `revision` changes with every new
  /// glyph.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  int rows() const { return static_cast<int>(pixels_.size() / kAtlasSize); }
  std::uint64_t revision() const { return revision_; }
  /// Rows changed since the last MarkUploaded (top inclusive, bottom exclusive, never below
  /// rows()); empty when top >= bottom. Rows the atlas grows by count as changed.
  int dirtyTop() const { return dirtyTop_; }
  int dirtyBottom() const { return dirtyBottom_; }
  void MarkUploaded() {
    dirtyTop_ = kAtlasSize;
    dirtyBottom_ = 0;
  }
  /// The glyphs were thrown away (atlas full); quads built before hold stale coordinates.
  std::uint64_t generation() const { return generation_; }

 private:
  struct Face;
  bool Pack(int w, int h, int& x, int& y);
  // Stores rows down to `bottom` (exclusive), zeroed, in whole blocks.
  void Grow(int bottom);
  void Clear();
  Glyph Rasterise(char32_t codepoint, int pixelSize, bool bold);
  Glyph Box(int pixelSize);

  std::unique_ptr<Face> regular_;
  std::unique_ptr<Face> bold_;
  void* library_ = nullptr;
  std::map<std::uint64_t, Glyph> glyphs_;
  std::vector<std::uint8_t> pixels_;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfH_ = 0;
  std::uint64_t revision_ = 1;
  std::uint64_t generation_ = 1;
  int dirtyTop_ = 0;
  int dirtyBottom_ = 0;
};

}  // namespace bv
