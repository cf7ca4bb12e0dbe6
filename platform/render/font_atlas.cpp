/*
 * Rasterises glyphs on demand with FreeType and packs them into one single-channel atlas. Get
 * looks in the cache and on a miss calls Rasterise, which loads the outline, finds a place with
 * Pack, stores the rows with Grow and copies the pixels in. When the atlas is full, Clear empties
 * it and starts again, raising the generation so that holders of old coordinates can tell.
 * Failures along the way end in Box, which draws from a solid block kept at the atlas origin.
 */
#include "platform/render/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace bv {

struct FontAtlas::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face != nullptr) {
      FT_Done_Face(face);
    }
  }
};

namespace {
// Empty texels after a glyph, so that filtering at its edge does not pick up its neighbour.
constexpr int kPad = 1;
// A filled block at the atlas origin serves boxes and solid quads.
constexpr int kSolid = 4;

int ClampSize(int px) {
  return std::clamp(px, 4, 300);
}
}  // namespace

FontAtlas::FontAtlas(const std::filesystem::path& regular, const std::filesystem::path& bold) {
  // Comes before FreeType starts, so that the solid block behind the boxes exists even if the
  // library or the fonts fail.
  Clear();
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    LogError("render", "FreeType failed to start; text shows as boxes");
    return;
  }
  library_ = lib;
  auto open = [lib](const std::filesystem::path& path) -> std::unique_ptr<Face> {
    auto f = std::make_unique<Face>();
    if (path.empty() || FT_New_Face(lib, path.c_str(), 0, &f->face) != 0) {
      return nullptr;
    }
    return f;
  };
  regular_ = open(regular);
  if (!regular_) {
    LogError("render", "font '" + regular.string() + "' cannot be read; text shows as boxes");
  }
  // A missing bold face is not logged, since Rasterise can thicken the regular one instead.
  bold_ = open(bold);
}

FontAtlas::~FontAtlas() {
  // Faces go before the library: FT_Done_FreeType frees the faces it still has, and closing them
  // afterwards would touch freed memory.
  regular_.reset();
  bold_.reset();
  if (library_ != nullptr) {
    FT_Done_FreeType(static_cast<FT_Library>(library_));
  }
}

std::unique_ptr<FontAtlas> FontAtlas::LoadDefault() {
  const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
  return std::make_unique<FontAtlas>(dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf");
}

void FontAtlas::Grow(int bottom) {
  // A route level's interface fills about a tenth of the atlas: storing (and uploading)
  // only the rows in use saves most of its 4 MB on the CPU and again on the GPU.
  constexpr int kBlock = 64;
  const int before = rows();
  if (bottom <= before) {
    return;
  }
  // Rounds up to whole blocks: a bottom of 70 stores 128 rows. The row length is fixed, so glyphs
  // already stored keep their offsets.
  const int after = std::min(kAtlasSize, (bottom + kBlock - 1) / kBlock * kBlock);
  pixels_.resize(static_cast<std::size_t>(after) * kAtlasSize, 0);
  dirtyTop_ = std::min(dirtyTop_, before);
  dirtyBottom_ = std::max(dirtyBottom_, after);
}

void FontAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  Grow(kSolid);
  for (int y = 0; y < kSolid; ++y) {
    for (int x = 0; x < kSolid; ++x) {
      pixels_[static_cast<std::size_t>(y) * kAtlasSize + x] = 255;
    }
  }
  glyphs_.clear();
  dirtyTop_ = 0;
  dirtyBottom_ = rows();
  // Packing resumes right of the solid block, at x = 5, on a shelf already 4 rows high.
  shelfX_ = kSolid + kPad;
  shelfY_ = 0;
  shelfH_ = kSolid;
  ++revision_;
  ++generation_;
}

// Fills shelves from left to right, each as high as its tallest glyph. After a Clear, a 10 × 12
// glyph lands at (5, 0), the next starts at x = 16, and the following shelf starts at y = 13 if
// nothing taller joins. A false result may leave the shelf moved on, which is harmless as the
// caller then clears.
bool FontAtlas::Pack(int w, int h, int& x, int& y) {
  if (w + kPad > kAtlasSize || h + kPad > kAtlasSize) {
    return false;
  }
  if (shelfX_ + w + kPad > kAtlasSize) {
    shelfY_ += shelfH_ + kPad;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + kPad > kAtlasSize) {
    return false;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPad;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

float FontAtlas::Ascender(int pixelSize) const {
  const int px = ClampSize(pixelSize);
  if (!regular_) {
    return 0.8F * static_cast<float>(px);
  }
  const FT_Face f = regular_->face;
  // Font units scale by pixel size over units per em: an ascender of 1900 in a 2048 em gives about
  // 29.7 pixels at size 32.
  return static_cast<float>(f->ascender) * static_cast<float>(px) /
         static_cast<float>(f->units_per_EM);
}

float FontAtlas::LineHeight(int pixelSize) const {
  const int px = ClampSize(pixelSize);
  if (!regular_) {
    return 1.2F * static_cast<float>(px);
  }
  const FT_Face f = regular_->face;
  return static_cast<float>(f->height) * static_cast<float>(px) /
         static_cast<float>(f->units_per_EM);
}

Glyph FontAtlas::Box(int px) {
  Glyph g;
  const float s = static_cast<float>(px);
  g.size = {0.55F * s, 0.7F * s};
  g.bearing = {0.05F * s, 0.7F * s};
  g.advance = 0.65F * s;
  // Half a texel inwards, so that filtering stays within the solid block. At size 20 the box is 11
  // × 14 pixels and advances 13, leaving a pixel on both sides.
  const float half = 0.5F / kAtlasSize;
  g.uvMin = glm::vec2(half);
  g.uvMax = glm::vec2(static_cast<float>(kSolid) / kAtlasSize - half);
  return g;
}

Glyph FontAtlas::Rasterise(char32_t codepoint, int px, bool bold) {
  Face* face = (bold && bold_) ? bold_.get() : regular_.get();
  if (face == nullptr) {
    return Box(px);
  }
  FT_Face f = face->face;
  // One face serves all sizes, so the size is set before each load.
  if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px)) != 0) {
    return Box(px);
  }
  const FT_UInt index = FT_Get_Char_Index(f, codepoint);
  // Index 0 is the font's missing glyph; a space is let through, as a box in its place would be
  // visible.
  if (index == 0 && codepoint != U' ') {
    return Box(px);
  }
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) != 0) {
    return Box(px);
  }
  if (bold && !bold_ && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The strength is in 1/64 pixel: size 32 gives 96, or 1.5 pixels. It has to be applied to the
    // outline, before rendering.
    FT_Outline_Embolden(&f->glyph->outline, static_cast<FT_Pos>(px) * 3);
  }
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    return Box(px);
  }
  const FT_Bitmap& bmp = f->glyph->bitmap;
  Glyph g;
  g.advance = static_cast<float>(f->glyph->advance.x) / 64.0F;
  g.bearing = {static_cast<float>(f->glyph->bitmap_left), static_cast<float>(f->glyph->bitmap_top)};
  const int w = static_cast<int>(bmp.width);
  const int h = static_cast<int>(bmp.rows);
  g.size = {static_cast<float>(w), static_cast<float>(h)};
  // A blank glyph such as a space needs its advance but no room in the atlas.
  if (w == 0 || h == 0) {
    return g;
  }
  int x = 0;
  int y = 0;
  if (!Pack(w, h, x, y)) {
    Clear();
    // Failing in an empty atlas means the glyph can never fit.
    if (!Pack(w, h, x, y)) {
      return Box(px);
    }
  }
  // The row under the glyph too: filtering at its lower edge reads it.
  Grow(y + h + kPad);
  for (int row = 0; row < h; ++row) {
    // Source rows are pitch bytes apart, which may be more than the glyph's width.
    const unsigned char* src = bmp.buffer + static_cast<std::ptrdiff_t>(row) * bmp.pitch;
    std::copy(src, src + w,
              pixels_.begin() + static_cast<std::ptrdiff_t>(y + row) * kAtlasSize + x);
  }
  dirtyTop_ = std::min(dirtyTop_, y);
  dirtyBottom_ = std::max(dirtyBottom_, y + h);
  g.uvMin = {static_cast<float>(x) / kAtlasSize, static_cast<float>(y) / kAtlasSize};
  g.uvMax = {static_cast<float>(x + w) / kAtlasSize, static_cast<float>(y + h) / kAtlasSize};
  ++revision_;
  return g;
}

const Glyph& FontAtlas::Get(char32_t codepoint, int pixelSize, bool bold) {
  const int px = ClampSize(pixelSize);
  // Code point, size and weight occupy separate bits: sizes up to 300 stay well below bit 16, so
  // two different requests cannot share a key.
  const std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 16) |
                            (static_cast<std::uint64_t>(px) << 1) | (bold ? 1U : 0U);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) {
    return it->second;
  }
  const std::uint64_t before = generation_;
  Glyph g = Rasterise(codepoint, px, bold);
  if (generation_ != before) {
    // The atlas was cleared while packing: earlier entries are gone already.
    glyphs_.clear();
  }
  // Boxes are cached too, so a missing character is not tried again until a clear. The reference
  // stays valid through later insertions, but not past a clear.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace bv
