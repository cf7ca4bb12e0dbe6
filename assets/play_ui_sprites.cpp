/*
 * Describes the driving interface's pictures as signed distance functions and registers a drawing
 * callback for each. A shape is negative inside, so std::min joins shapes and std::max with a
 * negated shape cuts one out. Coordinates are centred with y up, and the shorter side of a picture
 * spans about -1 to 1, so the 512 x 128 pill reaches almost 4 sideways. The helpers hold the
 * shapes used more than once, and RegisterPlayUISprites turns or parametrises them.
 */
#include "assets/play_ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "assets/sprite_shapes.h"
#include "platform/engine/engine.h"
#include "platform/render/png_io.h"
#include "platform/render/texture_library.h"

namespace bv::assets {
namespace {

float Arrow(glm::vec2 p) {
  // Pointing up: a head and a shaft.
  const float head = Convex(p, {{-0.8F, 0.05F}, {0.8F, 0.05F}, {0.0F, 0.85F}});
  // The shaft reaches up to y = 0.1 and the head starts at 0.05, so they overlap and no seam
  // shows.
  const float shaft = Box(p - glm::vec2(0.0F, -0.35F), {0.25F, 0.45F}, 0.06F);
  return std::min(head, shaft);
}

// The first spoke stays at -90 degrees and the rest divide the circle evenly: three spokes land at
// -90, 30 and 150.
float Wheel(glm::vec2 p, int spokes, float rim, float hub) {
  float d = Ring(p, 0.84F, rim);
  d = std::min(d, Circle(p, hub));
  for (int i = 0; i < spokes; ++i) {
    // Spokes from the hub to the rim, the first pointing down.
    const float a =
        glm::radians(-90.0F + 360.0F * static_cast<float>(i) / static_cast<float>(spokes));
    d = std::min(d, Segment(p, {0.0F, 0.0F}, {0.84F * std::cos(a), 0.84F * std::sin(a)}, 0.14F));
  }
  // A top marker shows how far the wheel is turned.
  d = std::min(d, Box(p - glm::vec2(0.0F, 0.84F), {0.05F, rim * 0.7F}, 0.02F));
  return d;
}

// The cuff ends at x = -0.5 and the fist starts at -0.35, so a narrow gap separates them. The
// shape is lopsided: drawn with -p, a half turn, the cuff changes sides too.
float Thumb(glm::vec2 p) {
  const float fist = Box(p - glm::vec2(0.1F, -0.25F), {0.45F, 0.45F}, 0.14F);
  const float thumb = Segment(p, {-0.12F, 0.1F}, {-0.05F, 0.78F}, 0.3F);
  const float cuff = Box(p - glm::vec2(-0.62F, -0.25F), {0.12F, 0.42F}, 0.04F);
  return std::min({fist, thumb, cuff});
}

}  // namespace

void RegisterPlayUISprites(Engine& engine) {
  TextureLibrary* library = engine.GetService<TextureLibrary>();
  if (library == nullptr) {
    // An existing library is kept, with whatever is registered in it. The pointer is used after
    // the temporary shared_ptr is gone, so the engine has to hold the service.
    library = &engine.SetService(std::make_shared<TextureLibrary>());
  }
  namespace s = play_sprites;
  library->RegisterLazy(s::kRounded, [=] {
    return Draw(128, 128, [](glm::vec2 p) { return Box(p, {0.98F, 0.98F}, 0.3F); });
  });
  library->RegisterLazy(s::kPill, [=] {
    return Draw(512, 128, [](glm::vec2 p) { return Box(p, {3.96F, 0.96F}, 0.7F); });
  });
  library->RegisterLazy(s::kPause, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      return std::min(Box(p - glm::vec2(-0.38F, 0.0F), {0.2F, 0.75F}, 0.08F),
                      Box(p - glm::vec2(0.38F, 0.0F), {0.2F, 0.75F}, 0.08F));
    });
  });
  library->RegisterLazy(s::kCamera, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      const float body = Box(p - glm::vec2(0.0F, -0.1F), {0.9F, 0.6F}, 0.16F);
      const float top = Box(p - glm::vec2(-0.3F, 0.58F), {0.28F, 0.14F}, 0.05F);
      const float lens = Circle(p - glm::vec2(0.0F, -0.1F), 0.36F);
      const float glass = Circle(p - glm::vec2(0.0F, -0.1F), 0.22F);
      // The order matters: the lens hole is cut first and the smaller glass joined afterwards, or
      // the glass would be cut away with the hole.
      return std::min(std::max(std::min(body, top), -lens), glass);
    });
  });
  library->RegisterLazy(s::kSliders, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      float d = 1e9F;
      const float knobs[] = {-0.4F, 0.35F, -0.05F};
      for (int i = 0; i < 3; ++i) {
        const float y = 0.6F - 0.6F * static_cast<float>(i);
        d = std::min(d, Segment(p, {-0.85F, y}, {0.85F, y}, 0.1F));
        d = std::min(d, Circle(p - glm::vec2(knobs[i], y), 0.2F));
      }
      return d;
    });
  });
  library->RegisterLazy(s::kEngine, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      // The power symbol: a ring open at the top and a bar through the gap.
      const float ring = Ring(p, 0.68F, 0.2F);
      // A wedge from the centre, about 27 degrees to either side of up. It is cut from the ring
      // alone; the bar is joined after the cut.
      const float gap = Convex(p, {{0.0F, 0.0F}, {0.6F, 1.2F}, {-0.6F, 1.2F}});
      const float bar = Segment(p, {0.0F, 0.05F}, {0.0F, 0.85F}, 0.2F);
      return std::min(std::max(ring, -gap), bar);
    });
  });
  library->RegisterLazy(s::kArrowUp,
                        [=] { return Draw(128, 128, [](glm::vec2 p) { return Arrow(p); }); });
  library->RegisterLazy(s::kArrowDown,
                        [=] { return Draw(128, 128, [](glm::vec2 p) { return Arrow(-p); }); });
  library->RegisterLazy(s::kArrowLeft, [=] {
    // The sample point is turned, not the shape, so the arrow turns the opposite way to the angle.
    return Draw(128, 128, [](glm::vec2 p) { return Arrow(Rotate(p, -90.0F)); });
  });
  library->RegisterLazy(s::kArrowRight, [=] {
    return Draw(128, 128, [](glm::vec2 p) { return Arrow(Rotate(p, 90.0F)); });
  });
  library->RegisterLazy(s::kPedal, [=] {
    return Draw(128, 256, [](glm::vec2 p) {
      float d = Box(p, {0.96F, 1.96F}, 0.3F);
      for (int i = 0; i < 5; ++i) {
        // Grooves across the pedal.
        const float y = -1.2F + 0.6F * static_cast<float>(i);
        // Each pass cuts one more groove from what is left, at y = -1.2, -0.6, 0, 0.6 and 1.2.
        d = std::max(d, -Box(p - glm::vec2(0.0F, y), {0.62F, 0.07F}, 0.05F));
      }
      return d;
    });
  });
  library->RegisterLazy(
      s::kRing, [=] { return Draw(256, 256, [](glm::vec2 p) { return Ring(p, 0.86F, 0.2F); }); });
  library->RegisterLazy(s::kTilt, [=] {
    return Draw(128, 128, [](glm::vec2 p) {
      const glm::vec2 q = Rotate(p, 22.0F);
      const float phone = Box(q, {0.85F, 0.45F}, 0.12F);
      const float screen = Box(q, {0.65F, 0.3F}, 0.05F);
      return std::max(phone, -screen);
    });
  });
  library->RegisterLazy(s::kThumbUp,
                        [=] { return Draw(128, 128, [](glm::vec2 p) { return Thumb(p); }); });
  library->RegisterLazy(s::kThumbDown,
                        [=] { return Draw(128, 128, [](glm::vec2 p) { return Thumb(-p); }); });
  library->RegisterLazy(s::kWheel, [=] {
    return Draw(256, 256, [](glm::vec2 p) { return Wheel(p, 3, 0.18F, 0.24F); });
  });
  library->RegisterLazy(s::kWheelSport, [=] {
    return Draw(256, 256, [](glm::vec2 p) { return Wheel(p, 2, 0.22F, 0.3F); });
  });
  library->RegisterLazy(s::kWheelClassic, [=] {
    return Draw(256, 256, [](glm::vec2 p) { return Wheel(p, 4, 0.12F, 0.18F); });
  });
  library->RegisterLazy(s::kWheelRally, [=] {
    return Draw(256, 256, [](glm::vec2 p) { return Wheel(p, 3, 0.26F, 0.2F); });
  });
  library->RegisterLazy(s::kWheelTruck, [=] {
    return Draw(256, 256, [](glm::vec2 p) { return Wheel(p, 4, 0.2F, 0.34F); });
  });
  library->RegisterLazy(s::kWheelWood, [=] {
    return Draw(256, 256, [](glm::vec2 p) { return Wheel(p, 5, 0.16F, 0.22F); });
  });
}

}  // namespace bv::assets
