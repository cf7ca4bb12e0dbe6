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
};

/// The whole UI of a frame as triangles in drawing order, merged into as few batches as
/// the order allows. Built without GL so layout can be tested headless.
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;

  void Clear() {
    vertices.clear();
    batches.clear();
  }
  void Begin(const std::string& texture, bool font);
  void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
  void Quad(const UiVertex& topLeft, const UiVertex& topRight, const UiVertex& bottomRight,
            const UiVertex& bottomLeft);
};

/// Draws every active canvas of the engine's loaded scenes for a screen of `screenPixels`:
/// images (with fills, rotation about the pivot and button tints), texts with rich text,
/// outlines behind their graphic, and sliders that carry no images of their own.
void BuildUiDrawList(const Engine& engine, glm::vec2 screenPixels, FontAtlas& font,
                     UiDrawList& out);

}  // namespace bv
