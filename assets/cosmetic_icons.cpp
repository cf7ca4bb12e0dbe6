/*
 * Describes three menu icons as functions of a point and registers them to be drawn on demand.
 * Each function combines simple shapes into one value that is lower inside the shape than outside,
 * and Draw turns it into a picture of the requested size. Registration stores only the drawing
 * functions under their names.
 */
#include "assets/cosmetic_icons.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "assets/sprite_shapes.h"
#include "platform/engine/engine.h"
#include "platform/render/texture_library.h"

namespace bv::assets {
namespace {

// The smaller value wins, so a point inside either shape is inside the result.
float Union(float a, float b) {
  return std::min(a, b);
}

float FlagIcon(glm::vec2 p) {
  const float pole = Segment(p, {-0.62F, -0.92F}, {-0.62F, 0.86F}, 0.07F);
  const float knob = Circle(p - glm::vec2(-0.62F, 0.88F), 0.11F);
  // The cloth waves: its rows move up and down along its length.
  const float wave = 0.09F * std::sin((p.x + 0.55F) * 4.2F);
  const glm::vec2 q{p.x - 0.12F, p.y - 0.42F - wave};
  const float cloth = Box(q, {0.66F, 0.34F}, 0.05F);
  return Union(Union(pole, knob), cloth);
}

float EagleIcon(glm::vec2 p) {
  const glm::vec2 m{std::abs(p.x), p.y};  // the wings mirror each other
  const float body = Box(p - glm::vec2(0.0F, -0.05F), {0.13F, 0.42F}, 0.13F);
  const float head = Circle(p - glm::vec2(0.0F, 0.44F), 0.15F);
  const float wing = Convex(m, {{0.08F, -0.12F},
                                {0.5F, 0.02F},
                                {0.86F, 0.34F},
                                {0.98F, 0.62F},
                                {0.55F, 0.42F},
                                {0.08F, 0.2F}});
  // Three feather tips along the back of each wing.
  float feathers = 1.0F;
  // The tips step outwards and upwards: the first starts at (0.52, 0.1), the last at (0.76, 0.3).
  // Using m draws them on both wings.
  for (int i = 0; i < 3; ++i) {
    const float t = static_cast<float>(i);
    feathers = Union(feathers, Segment(m, {0.52F + 0.12F * t, 0.1F + 0.1F * t},
                                       {0.6F + 0.14F * t, -0.08F + 0.12F * t}, 0.05F));
  }
  const float tail =
      Convex(p, {{-0.22F, -0.78F}, {0.22F, -0.78F}, {0.12F, -0.4F}, {-0.12F, -0.4F}});
  return Union(Union(Union(body, head), Union(wing, feathers)), tail);
}

float ChosenBadge(glm::vec2 p) {
  const float disc = Circle(p, 0.95F);
  const float check = Union(Segment(p, {-0.45F, 0.02F}, {-0.12F, -0.32F}, 0.12F),
                            Segment(p, {-0.12F, -0.32F}, {0.48F, 0.36F}, 0.12F));
  // Negating the check swaps its inside and outside, so the maximum cuts it out of the disc as a
  // hole.
  return std::max(disc, -check);
}

}  // namespace

void RegisterCosmeticIcons(Engine& engine) {
  TextureLibrary* library = engine.GetService<TextureLibrary>();
  // Creates the library when the engine has none yet, so the icons need no earlier setup of it.
  if (library == nullptr) {
    library = &engine.SetService(std::make_shared<TextureLibrary>());
  }
  namespace s = cosmetic_icons;
  library->RegisterLazy(s::kIconFlag, [] { return Draw(128, 128, FlagIcon); });
  library->RegisterLazy(s::kIconEagle, [] { return Draw(128, 128, EagleIcon); });
  library->RegisterLazy(s::kChosenBadge, [] { return Draw(96, 96, ChosenBadge); });
}

}  // namespace bv::assets
