#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/ui/unit_float.h"

namespace bv {

/// A picture on the UI: a named sprite tinted by a colour, optionally cut down to a
/// fraction (progress bars, countdown rings). Whether it shows is Component::enabled().
class Image : public Component {
  BV_COMPONENT(Image)

 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };

  /// Where the filled part starts. Horizontal: Left, Right. Vertical: Bottom, Top.
  /// Radial360: Bottom, Right, Top, Left (the angle the sweep starts from).
  enum FillOrigin : int { Left = 0, Right = 1, Bottom = 0, Top = 1 };
  enum RadialOrigin : int { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

  /// Name of the sprite; empty draws a plain rectangle of `color`.
  std::string sprite;
  /// Tint, RGBA 0..1.
  glm::vec4 color{1.0F};
  /// Fraction shown, 0..1 (clamped on assignment). Only used when `fillMethod` is not None.
  UnitFloat fillAmount{1.0F};
  FillMethod fillMethod = FillMethod::None;
  /// One of FillOrigin / RadialOrigin, by fill method.
  int fillOrigin = 0;
  /// Radial fill turns clockwise from its origin.
  bool fillClockwise = true;
  /// Nine-slice drawing (rounded panels of any size): each border of the sprite keeps a
  /// drawn width of `sliceBorder` canvas units while the middle stretches. 0 stretches the
  /// whole sprite. Borders wider than half the rectangle shrink to fit.
  float sliceBorder = 0.0F;
  /// The part of the sprite's width and height (0..0.5) that each border takes.
  float sliceFraction = 0.25F;
  /// Whether pointer presses on the image stop at it (and reach its button).
  bool raycastTarget = true;
};

}  // namespace bv
