/*
 * Describes the menu pictures as formulas and registers a drawing callback for each under its
 * kit_sprites name. A shape function maps a point to a distance from the outline, negative inside;
 * min joins two shapes, max keeps their overlap, and max with a negated distance cuts one out of
 * the other. Plain icons hand just a shape to Draw, while panels, buttons, the logo and the
 * spinner also give DrawShaded a function that picks the colour from the point and its distance.
 * RegisterKitSprites ties these together and makes sure the engine has a texture library first.
 */
#include "assets/kit_sprites.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "assets/sprite_shapes.h"
#include "platform/engine/engine.h"
#include "platform/render/texture_library.h"

namespace bv::assets {
namespace {

glm::vec4 Grey(float g, float a = 1.0F) {
  return {g, g, g, a};
}

// Raised look for panels and buttons (white-based so the image colour tints it): a dark
// edge, a bright rim, light above and darker below; `lip` adds a darker band along the
// bottom edge, the raised button's side.
Shade Raised(float edge, float rim, float lip, bool gloss) {
  return [edge, rim, lip, gloss](glm::vec2 p, float d) {
    // The tests peel off bands from the outline inwards, so each one relies on those before it
    // having returned.
    if (d > -edge) {
      return Grey(0.28F);
    }
    // Has to come before the rim, which would otherwise paint over part of the lip. For the button
    // (edge 0.05, lip 0.16) it covers points below p.y = -0.79 that lie within 0.21 of the
    // outline.
    if (lip > 0.0F && p.y < -1.0F + lip + edge && d > -edge - lip) {
      return Grey(0.6F);
    }
    if (d > -edge - rim) {
      return Grey(p.y > 0.0F ? 1.0F : 0.9F);
    }
    if (gloss) {
      return Grey(p.y > 0.05F ? 0.97F : 0.84F + 0.04F * (p.y + 1.0F));
    }
    return Grey(0.8F + 0.14F * std::clamp(0.5F + 0.5F * p.y, 0.0F, 1.0F));
  };
}

// Coverage of a shape's inside over about a pixel of a `pixels`-unit picture.
float Soft(float d, float pixelsPerUnit) {
  // A point on the outline gives 0.5. At 128 pixels per unit the value reaches 1 at 1/256 unit
  // inside and 0 as far outside, one pixel in all.
  return std::clamp(0.5F - d * pixelsPerUnit, 0.0F, 1.0F);
}

float Star(glm::vec2 p, float outer, float inner) {
  // Starts far away so that the first kite replaces it. Five kites sharing the centre make the
  // star, one per tip. Their corners run anticlockwise, like the other lists given to Convex here;
  // keep new ones the same way round.
  float d = 1e9F;
  for (int i = 0; i < 5; ++i) {
    const float a = glm::radians(90.0F + 72.0F * static_cast<float>(i));
    auto at = [](float r, float angle) {
      return glm::vec2(r * std::cos(angle), r * std::sin(angle));
    };
    const float half = glm::radians(36.0F);
    d = std::min(d,
                 Convex(p, {{0.0F, 0.0F}, at(inner, a - half), at(outer, a), at(inner, a + half)}));
  }
  return d;
}

float Speaker(glm::vec2 p) {
  const float box = Box(p - glm::vec2(-0.6F, 0.0F), {0.2F, 0.24F}, 0.05F);
  const float cone = Convex(p, {{-0.5F, -0.22F}, {-0.1F, -0.62F}, {-0.1F, 0.62F}, {-0.5F, 0.22F}});
  return std::min(box, cone);
}

float Chevron(glm::vec2 p, float thickness) {
  return std::min(Segment(p, {0.3F, 0.62F}, {-0.3F, 0.0F}, thickness),
                  Segment(p, {-0.3F, 0.0F}, {0.3F, -0.62F}, thickness));
}

float Triangle(glm::vec2 p, float size) {
  return Convex(
      p, {{-0.55F * size, -0.7F * size}, {0.75F * size, 0.0F}, {-0.55F * size, 0.7F * size}});
}

float Gear(glm::vec2 p) {
  float d = Circle(p, 0.6F);
  for (int i = 0; i < 8; ++i) {
    // Turning the point instead of the tooth lets one upright box serve for all eight. It spans
    // 0.52 to 0.92 from the centre and so overlaps the 0.6 disc.
    const glm::vec2 q = Rotate(p, -45.0F * static_cast<float>(i));
    d = std::min(d, Box(q - glm::vec2(0.0F, 0.72F), {0.15F, 0.2F}, 0.05F));
  }
  return std::max(d, -Circle(p, 0.26F));
}

float Lock(glm::vec2 p) {
  const float body = Box(p - glm::vec2(0.0F, -0.32F), {0.62F, 0.48F}, 0.12F);
  const float hole = std::min(Circle(p - glm::vec2(0.0F, -0.22F), 0.13F),
                              Box(p - glm::vec2(0.0F, -0.45F), {0.05F, 0.16F}, 0.02F));
  // 0.1 - p.y keeps the part of the ring above 0.1. The body's top is at -0.32 + 0.48 = 0.16, so
  // the cut ends are hidden inside it.
  const float shackle = std::max(Ring(p - glm::vec2(0.0F, 0.22F), 0.38F, 0.16F), 0.1F - p.y);
  return std::min(std::max(body, -hole), shackle);
}

float Exit(glm::vec2 p) {
  const glm::vec2 door = p - glm::vec2(-0.28F, 0.0F);
  float frame = std::max(Box(door, {0.45F, 0.8F}, 0.06F), -Box(door, {0.3F, 0.65F}, 0.03F));
  // Opens a gap in the frame's right side, which spans x 0.02 to 0.17, so the arrow can pass
  // through without merging with it.
  frame = std::max(frame, -Box(p - glm::vec2(0.2F, 0.0F), {0.22F, 0.2F}, 0.0F));
  const float shaft = Segment(p, {-0.15F, 0.0F}, {0.7F, 0.0F}, 0.16F);
  const float head = Convex(p, {{0.55F, -0.36F}, {0.97F, 0.0F}, {0.55F, 0.36F}});
  return std::min({frame, shaft, head});
}

float TrafficLight(glm::vec2 p) {
  float d = Box(p, {0.36F, 0.88F}, 0.16F);
  float lamps = 1e9F;
  for (float y : {0.52F, 0.0F, -0.52F}) {
    d = std::max(d, -Circle(p - glm::vec2(0.0F, y), 0.2F));
    lamps = std::min(lamps, Circle(p - glm::vec2(0.0F, y), 0.12F));
  }
  return std::min(d, lamps);
}

float Sun(glm::vec2 p) {
  float d = Circle(p, 0.38F);
  for (int i = 0; i < 8; ++i) {
    const float a = glm::radians(45.0F * static_cast<float>(i));
    const glm::vec2 dir{std::cos(a), std::sin(a)};
    d = std::min(d, Segment(p, dir * 0.56F, dir * 0.86F, 0.13F));
  }
  return d;
}

float Steering(glm::vec2 p) {
  float d = std::min(Ring(p, 0.72F, 0.18F), Circle(p, 0.2F));
  // y points up in these shapes, so 270 degrees is the spoke that goes down.
  for (float a : {180.0F, 0.0F, 270.0F}) {
    const float r = glm::radians(a);
    d = std::min(d, Segment(p, {0.0F, 0.0F}, {0.72F * std::cos(r), 0.72F * std::sin(r)}, 0.14F));
  }
  return d;
}

float Gem(glm::vec2 p) {
  const float gem =
      Convex(p, {{0.0F, -0.85F}, {0.85F, 0.2F}, {0.5F, 0.62F}, {-0.5F, 0.62F}, {-0.85F, 0.2F}});
  const float facets = std::min({Segment(p, {-0.85F, 0.2F}, {0.85F, 0.2F}, 0.07F),
                                 Segment(p, {-0.25F, 0.2F}, {0.0F, -0.85F}, 0.07F),
                                 Segment(p, {0.25F, 0.2F}, {0.0F, -0.85F}, 0.07F)});
  // The facet lines are cut out, since a picture of one colour can show them only as gaps.
  return std::max(gem, -facets);
}

// Orange dusk over dark hills, framed in gold: the badge behind the game's name.
glm::vec4 LogoShade(glm::vec2 p, float d) {
  if (d > -0.05F) {
    return {0.16F, 0.09F, 0.04F, 1.0F};
  }
  if (d > -0.13F) {
    return glm::mix(glm::vec4(0.86F, 0.62F, 0.2F, 1.0F), glm::vec4(1.0F, 0.9F, 0.5F, 1.0F),
                    std::clamp(0.5F + p.y * 0.5F, 0.0F, 1.0F));
  }
  // The lower of two waves gives an uneven skyline. The hills are mixed in last, which puts them
  // in front of sky and sun.
  const float hills = std::min(0.5F * std::sin(p.x * 1.7F + 0.6F) - 0.45F,
                               0.25F * std::sin(p.x * 3.1F + 2.0F) - 0.5F);
  // The logo is 256 pixels high for 2 units, hence 128 per unit; this has to follow a change of
  // the picture's size.
  constexpr float kPixels = 128.0F;
  const float t = std::clamp(0.5F + p.y * 0.55F, 0.0F, 1.0F);
  glm::vec4 c =
      glm::mix(glm::vec4(0.93F, 0.33F, 0.1F, 1.0F), glm::vec4(0.98F, 0.62F, 0.16F, 1.0F), t);
  c = glm::mix(c, glm::vec4(1.0F, 0.86F, 0.35F, 1.0F),
               Soft(Circle(p - glm::vec2(1.25F, 0.1F), 0.32F), kPixels));
  return glm::mix(c, glm::vec4(0.32F, 0.1F, 0.07F, 1.0F), Soft(p.y - hills, kPixels));
}

}  // namespace

void RegisterKitSprites(Engine& engine) {
  TextureLibrary* library = engine.GetService<TextureLibrary>();
  if (library == nullptr) {
    library = &engine.SetService(std::make_shared<TextureLibrary>());
  }
  namespace s = kit_sprites;
  // half and radius are captured by value, and [=] copies this helper into the callbacks that use
  // it, since they may run after this function has returned.
  auto shape = [](glm::vec2 half, float radius) {
    return [half, radius](glm::vec2 p) { return Box(p, half, radius); };
  };
  library->RegisterLazy(s::kPanel, [=] {
    // The corner takes 0.02 + 0.36 = 0.38 of the 2 units across, 0.19 of the width, which fits
    // within kPanelSlice at 0.25. A radius too large for the slice would let stretching distort
    // the curve.
    return DrawShaded(128, 128, shape({0.98F, 0.98F}, 0.36F), Raised(0.045F, 0.06F, 0.0F, false));
  });
  library->RegisterLazy(s::kButton, [=] {
    return DrawShaded(128, 128, shape({0.98F, 0.98F}, 0.5F), Raised(0.05F, 0.07F, 0.16F, true));
  });
  library->RegisterLazy(s::kButtonRound, [=] {
    return DrawShaded(
        128, 128, [](glm::vec2 p) { return Circle(p, 0.97F); }, Raised(0.05F, 0.07F, 0.16F, true));
  });
  library->RegisterLazy(s::kShadow, [=] {
    return DrawShaded(128, 128, shape({0.99F, 0.99F}, 0.7F), [](glm::vec2, float d) {
      // Squaring t makes the fade start gently: 0.25 inside the outline t is 0.5 and alpha 0.55 *
      // 0.25 = 0.14. From 0.5 inwards it stays at 0.55.
      const float t = std::clamp(-d / 0.5F, 0.0F, 1.0F);
      return glm::vec4(0.0F, 0.0F, 0.0F, 0.55F * t * t);
    });
  });
  library->RegisterLazy(s::kFrame, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      return std::max(Box(p, {0.98F, 0.98F}, 0.36F), -Box(p, {0.86F, 0.86F}, 0.26F));
    });
  });
  library->RegisterLazy(s::kLogo, [=] {
    return DrawShaded(512, 256, shape({1.96F, 0.92F}, 0.4F), LogoShade);
  });

  library->RegisterLazy(s::kIconSoundOn, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      const glm::vec2 c{-0.1F, 0.0F};
      // The wedge opens to the right from the rings' centre, and max keeps just the arcs within
      // it.
      const float wedge = Convex(p - c, {{0.0F, 0.0F}, {1.2F, -0.95F}, {1.2F, 0.95F}});
      const float waves = std::min(Ring(p - c, 0.42F, 0.12F), Ring(p - c, 0.74F, 0.12F));
      return std::min(Speaker(p), std::max(waves, wedge));
    });
  });
  library->RegisterLazy(s::kIconSoundOff, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      const float cross = std::min(Segment(p, {0.22F, -0.28F}, {0.78F, 0.28F}, 0.15F),
                                   Segment(p, {0.22F, 0.28F}, {0.78F, -0.28F}, 0.15F));
      return std::min(Speaker(p), cross);
    });
  });
  library->RegisterLazy(s::kIconSun, [=] { return Draw(128, 128, Sun); });
  library->RegisterLazy(s::kIconMoon, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      return std::max(Circle(p, 0.72F), -Circle(p - glm::vec2(0.38F, 0.28F), 0.6F));
    });
  });
  library->RegisterLazy(s::kIconQuality, [=] { return Draw(128, 128, Gem); });
  library->RegisterLazy(s::kIconTraffic, [=] { return Draw(128, 128, TrafficLight); });
  library->RegisterLazy(s::kIconRate, [=] {
    return Draw(128, 128,
                [](glm::vec2 p) { return Star(p - glm::vec2(0.0F, -0.05F), 0.92F, 0.4F) - 0.02F; });
  });
  library->RegisterLazy(s::kIconExit, [=] { return Draw(128, 128, Exit); });
  library->RegisterLazy(s::kIconLock, [=] { return Draw(128, 128, Lock); });
  library->RegisterLazy(s::kIconSettings, [=] { return Draw(128, 128, Gear); });
  library->RegisterLazy(s::kIconClose, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      return std::min(Segment(p, {-0.6F, -0.6F}, {0.6F, 0.6F}, 0.22F),
                      Segment(p, {-0.6F, 0.6F}, {0.6F, -0.6F}, 0.22F));
    });
  });
  library->RegisterLazy(s::kIconBack, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      return std::min(Chevron(p + glm::vec2(0.2F, 0.0F), 0.2F),
                      Segment(p, {-0.45F, 0.0F}, {0.7F, 0.0F}, 0.2F));
    });
  });
  library->RegisterLazy(s::kIconPlay, [=] {
    return Draw(128, 128, [](glm::vec2 p) { return Triangle(p, 1.0F) - 0.04F; });
  });
  library->RegisterLazy(s::kIconCheck, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      return std::min(Segment(p, {-0.65F, 0.02F}, {-0.2F, -0.45F}, 0.22F),
                      Segment(p, {-0.2F, -0.45F}, {0.7F, 0.55F}, 0.22F));
    });
  });
  library->RegisterLazy(s::kIconChevronLeft, [=] {
    return Draw(128, 128, [](glm::vec2 p) { return Chevron(p, 0.24F); });
  });
  library->RegisterLazy(s::kIconChevronRight, [=] {
    // Negating p.x mirrors the left chevron, so a change to Chevron alters both arrows alike.
    return Draw(128, 128, [](glm::vec2 p) { return Chevron(glm::vec2(-p.x, p.y), 0.24F); });
  });
  library->RegisterLazy(s::kIconAd, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      return std::max(Box(p, {0.88F, 0.62F}, 0.16F), -Triangle(p - glm::vec2(0.04F, 0.0F), 0.5F));
    });
  });
  library->RegisterLazy(s::kIconSteering, [=] { return Draw(128, 128, Steering); });
  library->RegisterLazy(s::kSpinner, [=] {
    return DrawShaded(
        128, 128,
        [](glm::vec2 p) {
          float d = 1e9F;
          for (int i = 0; i < 8; ++i) {
            // Dot 0 is at the top and the rest follow clockwise, shrinking in radius from 0.196 to
            // 0.112.
            const float a = glm::radians(90.0F - 45.0F * static_cast<float>(i));
            d = std::min(d, Circle(p - 0.7F * glm::vec2(std::cos(a), std::sin(a)),
                                   0.1F + 0.012F * static_cast<float>(8 - i)));
          }
          return d;
        },
        [](glm::vec2 p, float) {
          // Brightest at the top, fading clockwise: turned
          // anticlockwise it reads as a chasing light.
          float a = std::atan2(p.x, p.y) / glm::two_pi<float>();
          // atan2 with x first measures clockwise from the top; the negative values on the left
          // half are moved to 0.5..1.
          a = a < 0.0F ? a + 1.0F : a;
          const float step = std::round(a * 8.0F);
          // Rounding gives a whole dot one alpha. Just left of the top, a = 0.99 rounds to 8,
          // which fmod folds back to 0 so the top dot is even; dot 7 ends at 1 - 0.7 = 0.3.
          return Grey(1.0F, 1.0F - 0.1F * std::fmod(step, 8.0F));
        });
  });
}

}  // namespace bv::assets
