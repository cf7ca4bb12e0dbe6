#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace bv {

class Engine;
class FontAtlas;

/// A corner of a UI triangle: screen pixels (origin top-left), texture coordinate, colour.
struct UiVertex {
  glm::vec2 position{0.0F};
  glm::vec2 uv{0.0F};
  glm::vec4 color{1.0F};
};

/// Consecutive triangles drawn with one texture: a sprite by name (empty for plain colour)
/// or the font atlas.
struct UiBatch {
  std::string texture;
  bool font = false;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  /// Drawn only inside `scissor` (screen pixels, origin top-left: x, y, width, height).
  bool clipped = false;
  glm::vec4 scissor{0.0F};
};

/// The whole UI of a frame as triangles in drawing order, merged into as few batches as
/// the order allows. Built without GL so layout can be tested headless.
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;

  void Clear() {
    vertices.clear();
    batches.clear();
    clipped_ = false;
  }
  /// The clipping of the triangles that follow (a batch never mixes two).
  void SetClip(bool clipped, glm::vec4 scissor = glm::vec4(0.0F));
  void Begin(const std::string& texture, bool font);
  void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
  void Quad(const UiVertex& topLeft, const UiVertex& topRight, const UiVertex& bottomRight,
            const UiVertex& bottomLeft);

 private:
  bool SameClip(const UiBatch& b) const {
    return b.clipped == clipped_ && (!clipped_ || b.scissor == scissor_);
  }
  bool clipped_ = false;
  glm::vec4 scissor_{0.0F};
};

/// Draws every active canvas of the engine's loaded scenes for a screen of `screenPixels`:
/// images (with fills, nine slices, rotation about the pivot and button tints), texts with
/// rich text, outlines behind their graphic, and sliders that carry no images of their own.
/// What lies below a RectMask is clipped to it. Text boxes wider than the screen wrap
/// inside it, so a narrow window keeps every text on screen.
void BuildUiDrawList(const Engine& engine, glm::vec2 screenPixels, FontAtlas& font,
                     UiDrawList& out);

}  // namespace bv
