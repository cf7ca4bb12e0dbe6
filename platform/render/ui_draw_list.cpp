/*
 * Turns the UI components of one frame into a flat triangle list, grouped into batches by texture
 * and clip rectangle. BuildUiDrawList visits the objects in drawing order, places each in its
 * canvas, sets the clip and passes enabled images, sliders and texts to the helpers. Image and
 * slider helpers work in canvas units and reach screen pixels through Mapper, while text is laid
 * out in pixels directly. Paint order is simply call order, so an outline must be added before its
 * graphic, and the clip must be set before the shapes it applies to.
 */
#include "platform/render/ui_draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/engine/engine.h"
#include "platform/render/font_atlas.h"
#include "platform/render/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_traversal.h"

namespace bv {

void UiDrawList::SetClip(bool clipped, glm::vec4 scissor) {
  // No batch is split here: the next Begin or Triangle compares this state with the last batch and
  // starts another if it differs.
  clipped_ = clipped;
  scissor_ = scissor;
}

void UiDrawList::Begin(const std::string& texture, bool font) {
  if (!batches.empty() && batches.back().texture == texture && batches.back().font == font &&
      SameClip(batches.back())) {
    return;
  }
  // The last batch received no triangles, for example because a fill came out empty, so it is
  // relabelled. Its `first` still fits, since Triangle adds vertices and count together.
  if (!batches.empty() && batches.back().count == 0) {
    batches.back().texture = texture;
    batches.back().font = font;
    batches.back().clipped = clipped_;
    batches.back().scissor = scissor_;
    return;
  }
  batches.push_back(
      UiBatch{texture, font, static_cast<std::uint32_t>(vertices.size()), 0, clipped_, scissor_});
}

void UiDrawList::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  // A clip change without a Begin carries on with the last texture under the new clip. With no
  // batch yet, the triangles are plain colour.
  if (batches.empty() || !SameClip(batches.back())) {
    Begin(batches.empty() ? std::string() : batches.back().texture,
          !batches.empty() && batches.back().font);
  }
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  batches.back().count += 3;
}

void UiDrawList::Quad(const UiVertex& tl, const UiVertex& tr, const UiVertex& br,
                      const UiVertex& bl) {
  // Both halves share the diagonal from top left to bottom right and run the same way round.
  Triangle(tl, tr, br);
  Triangle(tl, br, bl);
}

namespace {

// Maps canvas units (y up) to screen pixels, rotating about the element's pivot.
struct Mapper {
  const Canvas* canvas;
  glm::vec2 screen;
  glm::vec2 pivot;
  float cosA = 1.0F;
  float sinA = 0.0F;

  glm::vec2 operator()(glm::vec2 p) const {
    // The turn happens in canvas units, before the conversion to pixels, so with y up a positive
    // angle is counter-clockwise: at 90 degrees an offset of (1, 0) becomes (0, 1).
    const glm::vec2 d = p - pivot;
    const glm::vec2 r{d.x * cosA - d.y * sinA, d.x * sinA + d.y * cosA};
    return CanvasToScreen(*canvas, pivot + r, screen);
  }
};

UiVertex V(const Mapper& m, glm::vec2 canvasPoint, glm::vec2 uv, const glm::vec4& color) {
  return UiVertex{m(canvasPoint), uv, color};
}

// uv (0,0) is the sprite's top-left, (1,1) its bottom-right; canvas y points up.
glm::vec2 UvOf(const UiRect& r, glm::vec2 p) {
  // In a rectangle 200 wide that starts at 0, x = 50 gives u = 0.25. The lower bound on the size
  // avoids dividing by zero when the rectangle is flat.
  return {(p.x - r.min.x) / std::max(r.width(), 1e-6F),
          1.0F - (p.y - r.min.y) / std::max(r.height(), 1e-6F)};
}

// Texture coordinates are measured against `full`, so a partial fill uncovers a piece of the
// sprite instead of squeezing it: the left half of `full` gets u from 0 to 0.5.
void Rect(UiDrawList& out, const Mapper& m, const UiRect& full, const UiRect& part,
          const glm::vec4& color) {
  const glm::vec2 tl{part.min.x, part.max.y};
  const glm::vec2 tr = part.max;
  const glm::vec2 br{part.max.x, part.min.y};
  const glm::vec2 bl = part.min;
  out.Quad(V(m, tl, UvOf(full, tl), color), V(m, tr, UvOf(full, tr), color),
           V(m, br, UvOf(full, br), color), V(m, bl, UvOf(full, bl), color));
}

// The point where a ray from the centre at `angle` leaves the rectangle.
glm::vec2 EdgePoint(const UiRect& r, float angle) {
  const glm::vec2 c = r.center();
  const glm::vec2 half = r.size() * 0.5F;
  const glm::vec2 d{std::cos(angle), std::sin(angle)};
  // Distance along the ray to the vertical and to the horizontal sides; the nearer one wins. The
  // huge value means a parallel ray never meets that side. For a 200 by 100 rectangle at 45
  // degrees, tx is about 141 and ty about 71, so the ray leaves at (50, 50) from the centre.
  const float tx = std::abs(d.x) > 1e-6F ? half.x / std::abs(d.x) : 1e30F;
  const float ty = std::abs(d.y) > 1e-6F ? half.y / std::abs(d.y) : 1e30F;
  return c + d * std::min(tx, ty);
}

// Builds a fan of triangles from the centre to the rectangle's edge. The sweep is signed, negative
// for clockwise, and the angles collected below are relative to the start angle.
void RadialFill(UiDrawList& out, const Mapper& m, const UiRect& r, const Image& image,
                const glm::vec4& color) {
  const float fill = image.fillAmount;
  if (fill <= 0.0F) {
    return;
  }
  constexpr float kPi = glm::pi<float>();
  // Origins 0 to 3 start at the bottom, right, top and left; other values are clamped into that
  // range.
  static constexpr std::array<float, 4> kStart{-0.5F * kPi, 0.0F, 0.5F * kPi, kPi};
  const float start = kStart[static_cast<std::size_t>(std::clamp(image.fillOrigin, 0, 3))];
  const float sweep = fill * 2.0F * kPi * (image.fillClockwise ? -1.0F : 1.0F);
  // Corner angles must be among the points or the fan would cut the corners off.
  std::vector<float> angles{0.0F, sweep};
  const glm::vec2 half = r.size() * 0.5F;
  const float ca = std::atan2(half.y, half.x);
  for (float corner : {ca, kPi - ca, kPi + ca, 2.0F * kPi - ca}) {
    // The same corner can lie whole turns away from the start, so several turns are tried and
    // those strictly inside the sweep are kept. For a square filled a quarter clockwise from the
    // top, the sweep is -90 degrees and the corner at 45 degrees becomes -45, which is kept.
    for (float k = -2.0F; k <= 2.0F; k += 1.0F) {
      const float rel = corner + k * 2.0F * kPi - start;
      if ((sweep > 0.0F && rel > 0.0F && rel < sweep) ||
          (sweep < 0.0F && rel < 0.0F && rel > sweep)) {
        angles.push_back(rel);
      }
    }
  }
  // Each pair of neighbours bounds one triangle, so the quarter above, with -90, -45 and 0, takes
  // two. A clockwise fill is walked from its end back to its start, which covers the same area.
  std::sort(angles.begin(), angles.end());
  const glm::vec2 c = r.center();
  const UiVertex centre = V(m, c, UvOf(r, c), color);
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    const glm::vec2 a = EdgePoint(r, start + angles[i]);
    const glm::vec2 b = EdgePoint(r, start + angles[i + 1]);
    out.Triangle(centre, V(m, a, UvOf(r, a), color), V(m, b, UvOf(r, b), color));
  }
}

// Nine pieces: the corners at their drawn size, edges stretched one way, the middle both.
void SlicedRect(UiDrawList& out, const Mapper& m, const UiRect& r, const Image& image,
                const glm::vec4& color) {
  // Capped at half of each side so that opposite corners meet instead of crossing: a border of 30
  // on a rectangle 40 high becomes 20, and the middle row vanishes.
  const float border = std::min({image.sliceBorder, 0.5F * r.width(), 0.5F * r.height()});
  const float f = std::clamp(image.sliceFraction, 0.0F, 0.5F);
  const std::array<float, 4> xs{r.min.x, r.min.x + border, r.max.x - border, r.max.x};
  // Listed from the top down, so that index j grows with v and `us` can serve both axes. With a
  // width of 100, a border of 10 and a fraction of 0.25, the columns at 0, 10, 90 and 100 take u =
  // 0, 0.25, 0.75 and 1.
  const std::array<float, 4> ys{r.max.y, r.max.y - border, r.min.y + border, r.min.y};
  const std::array<float, 4> us{0.0F, f, 1.0F - f, 1.0F};
  for (std::size_t j = 0; j < 3; ++j) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0.0F || ys[j] - ys[j + 1] <= 0.0F) {
        continue;
      }
      out.Quad(V(m, {xs[i], ys[j]}, {us[i], us[j]}, color),
               V(m, {xs[i + 1], ys[j]}, {us[i + 1], us[j]}, color),
               V(m, {xs[i + 1], ys[j + 1]}, {us[i + 1], us[j + 1]}, color),
               V(m, {xs[i], ys[j + 1]}, {us[i], us[j + 1]}, color));
    }
  }
}

void DrawImageShape(UiDrawList& out, const Mapper& m, const UiRect& r, const Image& image,
                    const glm::vec4& color) {
  out.Begin(image.sprite, false);
  // A fill takes precedence over slicing: an image with both is drawn as one stretched picture,
  // cut by the fill.
  if (image.sliceBorder > 0.0F && image.fillMethod == Image::FillMethod::None) {
    SlicedRect(out, m, r, image, color);
    return;
  }
  const float f = image.fillAmount;
  UiRect part = r;
  switch (image.fillMethod) {
    case Image::FillMethod::None:
      break;
    case Image::FillMethod::Horizontal:
      if (image.fillOrigin == Image::Right) {
        // At a width of 200 and a fill of 0.25, the right origin keeps the last 50 units and any
        // other origin the first 50.
        part.min.x = r.max.x - r.width() * f;
      } else {
        part.max.x = r.min.x + r.width() * f;
      }
      break;
    case Image::FillMethod::Vertical:
      if (image.fillOrigin == Image::Top) {
        part.min.y = r.max.y - r.height() * f;
      } else {
        part.max.y = r.min.y + r.height() * f;
      }
      break;
    case Image::FillMethod::Radial360:
      RadialFill(out, m, r, image, color);
      return;
  }
  if (part.width() > 0.0F && part.height() > 0.0F) {
    Rect(out, m, r, part, color);
  }
}

// All four sign combinations appear, so the sign of the effect distance makes no difference.
std::array<glm::vec2, 4> OutlineOffsets(const Outline& o) {
  const glm::vec2 d = o.effectDistance;
  return {glm::vec2{d.x, d.y}, glm::vec2{d.x, -d.y}, glm::vec2{-d.x, d.y}, glm::vec2{-d.x, -d.y}};
}

// Lays the text out in screen pixels, using only the mapper's canvas and screen size, so the
// element's rotation does not reach the glyphs. The box is first brought within the screen's side
// margins.
void DrawText(UiDrawList& out, const Mapper& m, const UiRect& r, float pixelsPerUnit,
              const Text& text, const Outline* outline, FontAtlas& font) {
  if (text.text.empty()) {
    return;
  }
  const std::vector<TextRun>& runs = text.Runs();
  glm::vec2 a = CanvasToScreen(*m.canvas, {r.min.x, r.max.y}, m.screen);
  glm::vec2 b = CanvasToScreen(*m.canvas, {r.max.x, r.min.y}, m.screen);
  // A box laid out for a wider screen wraps inside this one instead of running off it.
  const float margin = std::min(8.0F, 0.02F * m.screen.x);
  // The width is tested first, so the two shifts below handle boxes that fit and keep their width.
  // On a screen 1000 pixels wide the margin is 8, and a box from -20 to 200 moves to 8 to 228.
  if (b.x - a.x > m.screen.x - 2.0F * margin) {
    a.x = margin;
    b.x = m.screen.x - margin;
  } else if (a.x < margin) {
    b.x += margin - a.x;
    a.x = margin;
  } else if (b.x > m.screen.x - margin) {
    a.x -= b.x - (m.screen.x - margin);
    b.x = m.screen.x - margin;
  }
  TextBox box{a, b, text.alignment, pixelsPerUnit, text.lineSpacing, true};
  // Read before the layout, because laying out can rebuild the atlas, and quads made before a
  // rebuild would carry outdated texture coordinates.
  const std::uint64_t generation = font.generation();
  auto quads = LayoutText(runs, box, font);
  if (font.generation() != generation) {
    // The atlas filled up and was rebuilt while laying out: lay out once more.
    quads = LayoutText(runs, box, font);
  }
  out.Begin("", true);
  auto emit = [&out](const GlyphQuad& q, glm::vec2 shift, const glm::vec4& color) {
    // Italics come from moving the top edge right by a fifth of the glyph's height while the
    // bottom stays put: a glyph 20 pixels tall leans by 4.
    const float slant = q.italic ? (q.max.y - q.min.y) * 0.2F : 0.0F;
    out.Quad(
        UiVertex{{q.min.x + slant + shift.x, q.min.y + shift.y}, q.uvMin, color},
        UiVertex{{q.max.x + slant + shift.x, q.min.y + shift.y}, {q.uvMax.x, q.uvMin.y}, color},
        UiVertex{q.max + shift, q.uvMax, color},
        UiVertex{{q.min.x + shift.x, q.max.y + shift.y}, {q.uvMin.x, q.uvMax.y}, color});
  };
  // The shifted copies of the whole text go in before any real glyph, so one letter's rim cannot
  // cover its neighbour.
  if (outline != nullptr && outline->enabled()) {
    for (glm::vec2 off : OutlineOffsets(*outline)) {
      // Offsets are in canvas units with y up, while the quads are in pixels with y down, hence
      // the scale and the flipped sign.
      const glm::vec2 px{off.x * pixelsPerUnit, -off.y * pixelsPerUnit};
      for (const GlyphQuad& q : quads) {
        glm::vec4 c = outline->effectColor;
        if (outline->useGraphicAlpha) {
          c.a *= q.color.a;
        }
        emit(q, px, c);
      }
    }
  }
  for (const GlyphQuad& q : quads) {
    emit(q, {0.0F, 0.0F}, q.color);
  }
}

// Searches all descendants but not the object itself. An image component counts even when it is
// disabled.
bool HasImageBelow(const GameObject& o) {
  for (const auto& child : o.children()) {
    if (child->GetComponent<Image>() != nullptr || HasImageBelow(*child)) {
      return true;
    }
  }
  return false;
}

// Draws a track, a filled part and a knob in plain colour, in that order so the knob lies on top.
// A slider 20 units high gets a track of 6 and a knob 12 wide and 20 high.
void DrawDefaultSlider(UiDrawList& out, const Mapper& m, const UiRect& r, const Slider& s) {
  const bool horizontal = s.direction == Slider::Direction::LeftToRight ||
                          s.direction == Slider::Direction::RightToLeft;
  const float t = s.normalizedValue();
  const glm::vec4 dim = s.interactable ? glm::vec4(1.0F) : glm::vec4(0.7F, 0.7F, 0.7F, 0.6F);
  out.Begin("", false);
  UiRect track = r;
  if (horizontal) {
    const float h = r.height() * 0.3F;
    track.min.y = r.center().y - h * 0.5F;
    track.max.y = track.min.y + h;
  } else {
    const float w = r.width() * 0.3F;
    track.min.x = r.center().x - w * 0.5F;
    track.max.x = track.min.x + w;
  }
  Rect(out, m, track, track, glm::vec4(0.15F, 0.15F, 0.18F, 0.85F) * dim);
  UiRect fill = track;
  glm::vec2 handle = r.center();
  switch (s.direction) {
    // The handle sits on the moving end of the fill: with a track from 0 to 200 and t = 0.25, both
    // are at 50. The reversed directions measure from the far end.
    case Slider::Direction::LeftToRight:
      fill.max.x = track.min.x + track.width() * t;
      handle.x = fill.max.x;
      break;
    case Slider::Direction::RightToLeft:
      fill.min.x = track.max.x - track.width() * t;
      handle.x = fill.min.x;
      break;
    case Slider::Direction::BottomToTop:
      fill.max.y = track.min.y + track.height() * t;
      handle.y = fill.max.y;
      break;
    case Slider::Direction::TopToBottom:
      fill.min.y = track.max.y - track.height() * t;
      handle.y = fill.min.y;
      break;
  }
  if (fill.width() > 0.0F && fill.height() > 0.0F) {
    Rect(out, m, fill, fill, glm::vec4(0.25F, 0.65F, 1.0F, 1.0F) * dim);
  }
  // The knob is centred on the handle, so at either end of a horizontal slider it reaches 0.6 k
  // past the track.
  const float k = (horizontal ? r.height() : r.width()) * 0.5F;
  const UiRect knob{handle - glm::vec2(k * 0.6F, k), handle + glm::vec2(k * 0.6F, k)};
  Rect(out, m, knob, knob, glm::vec4(0.95F, 0.95F, 0.95F, 1.0F) * dim);
}

}  // namespace

void BuildUiDrawList(const Engine& engine, glm::vec2 screenPixels, FontAtlas& font,
                     UiDrawList& out) {
  out.Clear();
  VisitUiInDrawOrder(engine, [&](const GameObject& o, const Canvas& canvas) {
    const auto* image = o.GetComponent<Image>();
    const auto* text = o.GetComponent<Text>();
    const auto* slider = o.GetComponent<Slider>();
    // Objects with nothing enabled to draw leave before the placement and clip work.
    if ((image == nullptr || !image->enabled()) && (text == nullptr || !text->enabled()) &&
        (slider == nullptr || !slider->enabled())) {
      return;
    }
    auto placed = PlaceInCanvas(o, screenPixels);
    if (!placed) {
      return;
    }
    if (const auto clip = ClipRectOf(o, screenPixels)) {
      // The canvas has y up and the screen y down, so the top-left pixel comes from min.x and
      // max.y. Corners at (100, 50) and (300, 150) give the scissor 100, 50, 200, 100.
      const glm::vec2 tl = CanvasToScreen(canvas, {clip->min.x, clip->max.y}, screenPixels);
      const glm::vec2 br = CanvasToScreen(canvas, {clip->max.x, clip->min.y}, screenPixels);
      if (br.x - tl.x <= 0.0F || br.y - tl.y <= 0.0F || !Overlaps(*clip, placed->rect)) {
        return;
      }
      out.SetClip(true, {tl.x, tl.y, br.x - tl.x, br.y - tl.y});
    } else {
      // The clip persists between objects, so it must be lifted here or an unmasked element would
      // inherit the previous one's scissor.
      out.SetClip(false);
    }
    const float angle = glm::radians(EulerDegreesFromQuat(o.local().rotation).z);
    const Mapper m{&canvas, screenPixels, placed->pivot, std::cos(angle), std::sin(angle)};
    const UiRect& r = placed->rect;
    const auto* outline = o.GetComponent<Outline>();
    if (image != nullptr && image->enabled()) {
      glm::vec4 color = image->color;
      if (const auto* button = o.GetComponent<Button>()) {
        // The tint is applied before the outline is worked out, so a button's faded state also
        // fades an outline that uses the graphic's alpha.
        color *= button->CurrentTint();
      }
      if (outline != nullptr && outline->enabled()) {
        // One copy grown by the effect distance on every side: the same rim as four
        // shifted copies for the rounded shapes the UI uses, at a quarter of the fill cost.
        glm::vec4 c = outline->effectColor;
        if (outline->useGraphicAlpha) {
          c.a *= color.a;
        }
        const glm::vec2 grow = glm::abs(outline->effectDistance);
        const UiRect grown{r.min - grow, r.max + grow};
        if (c.a > 0.0F) {
          DrawImageShape(out, m, grown, *image, c);
        }
      }
      // A clear image still takes pointers (a full-screen catcher) but costs a software
      // rasteriser a whole screen of blending for nothing: it is not drawn.
      if (color.a > 0.0F) {
        DrawImageShape(out, m, r, *image, color);
      }
    }
    if (slider != nullptr && slider->enabled() && !HasImageBelow(o)) {
      DrawDefaultSlider(out, m, r, *slider);
    }
    if (text != nullptr && text->enabled()) {
      // Canvas scale times the element's own scale gives the pixels per text unit. The outline is
      // passed on only when the object has no Image component.
      DrawText(out, m, r, canvas.ScaleFactor(screenPixels) * placed->scale.y, *text,
               image == nullptr ? outline : nullptr, font);
    }
  });
}

}  // namespace bv
