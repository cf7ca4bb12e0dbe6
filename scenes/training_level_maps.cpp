/*
 * Draws a level's ground as a top-down picture, in a sequence of frames where the truck advances
 * along its route. Registration hands the texture library one maker per frame, and each maker
 * draws its frame from scratch. A frame first picks the part of the ground to show, then paints
 * layer over layer on a canvas that turns ground metres into pixels, so the order of the drawing
 * calls decides what covers what. Headings are in degrees, with 0 pointing north and 90 east.
 */
#include "scenes/training_level_maps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/engine.h"
#include "platform/render/texture_library.h"

namespace bv {
namespace {

constexpr float kMargin = 10.0F;

// A drawing on the picture in ground metres: it maps world x, z to pixels (north up).
class MapCanvas {
 public:
  // Shows the world rectangle `lo`..`hi` (x, z metres), as large as fits.
  MapCanvas(glm::vec2 lo, glm::vec2 hi, int width, int height) {
    image_.width = width;
    image_.height = height;
    image_.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    // At least 1 m each way, so a view without extent cannot cause a division by zero. The smaller
    // scale wins so that the whole view fits: 100 by 40 m in a 520 by 270 picture allows 5 and
    // 6.25 pixels per metre, and 5 is used.
    const glm::vec2 size = glm::max(hi - lo, glm::vec2(1.0F));
    scale_ = std::min((static_cast<float>(width) - 2.0F * kMargin) / size.x,
                      (static_cast<float>(height) - 2.0F * kMargin) / size.y);
    centre_ = {static_cast<float>(width) * 0.5F, static_cast<float>(height) * 0.5F};
    world_ = (lo + hi) * 0.5F;
  }

  // Picture rows count downwards while the second world coordinate grows to the north, hence the
  // minus.
  glm::vec2 Px(glm::vec2 world) const {
    return {centre_.x + (world.x - world_.x) * scale_, centre_.y - (world.y - world_.y) * scale_};
  }
  float scale() const { return scale_; }

  // Every pixel whose centre is inside `inside` (a test in pixel space) over the box.
  template <typename Inside>
  void Fill(glm::vec2 lo, glm::vec2 hi, const glm::vec4& c, Inside inside) {
    // The box only limits the scan and is cut to the picture, so shapes may reach past the edges;
    // one wholly outside gives an empty loop.
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
    const int x1 = std::min(image_.width - 1, static_cast<int>(std::ceil(hi.x)));
    const int y1 = std::min(image_.height - 1, static_cast<int>(std::ceil(hi.y)));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (inside(glm::vec2(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F))) {
          Blend(x, y, c);
        }
      }
    }
  }

  // A rectangle in the world, `size` (across, along) turned by `heading` degrees.
  void Box(glm::vec2 centre, glm::vec2 size, float heading, const glm::vec4& c) {
    const float a = glm::radians(heading);
    const glm::vec2 along{std::sin(a), std::cos(a)};
    const glm::vec2 across{along.y, -along.x};
    const glm::vec2 pc = Px(centre);
    // Half the diagonal covers the rectangle at any heading, with one pixel to spare. The test
    // below takes each pixel back to metres and measures it along the turned axes.
    const float r = glm::length(size) * 0.5F * scale_ + 1.0F;
    Fill(pc - glm::vec2(r), pc + glm::vec2(r), c, [&](glm::vec2 p) {
      const glm::vec2 w{(p.x - pc.x) / scale_, (pc.y - p.y) / scale_};
      return std::fabs(glm::dot(w, across)) <= size.x * 0.5F &&
             std::fabs(glm::dot(w, along)) <= size.y * 0.5F;
    });
  }

  // A line of `width` pixels between two world points.
  void Line(glm::vec2 a, glm::vec2 b, float width, const glm::vec4& c) {
    const glm::vec2 pa = Px(a);
    const glm::vec2 pb = Px(b);
    const float h = width * 0.5F;
    Fill(glm::min(pa, pb) - glm::vec2(h + 1.0F), glm::max(pa, pb) + glm::vec2(h + 1.0F), c,
         [&](glm::vec2 p) {
           const glm::vec2 d = pb - pa;
           const float l2 = glm::dot(d, d);
           // Clamping to the segment gives round ends, which also fill the joints between
           // consecutive lines. Equal end points give t = 0 and so a dot, not a division by zero.
           const float t = l2 > 0.0F ? std::clamp(glm::dot(p - pa, d) / l2, 0.0F, 1.0F) : 0.0F;
           return glm::length(p - (pa + d * t)) <= h;
         });
  }

  void Dot(glm::vec2 at, float radius, const glm::vec4& c) {
    const glm::vec2 p0 = Px(at);
    Fill(p0 - glm::vec2(radius), p0 + glm::vec2(radius), c,
         [&](glm::vec2 p) { return glm::length(p - p0) <= radius; });
  }

  // The truck seen from above: an arrow-nosed cab pointing along `heading`.
  void Truck(glm::vec2 at, float heading, const glm::vec4& c) {
    const float a = glm::radians(heading);
    const glm::vec2 along{std::sin(a), std::cos(a)};
    const glm::vec2 across{along.y, -along.x};
    const glm::vec2 pc = Px(at);
    const float len = 9.0F * scale_;
    const float wid = 5.0F * scale_;
    Fill(pc - glm::vec2(len), pc + glm::vec2(len), c, [&](glm::vec2 p) {
      const glm::vec2 w{(p.x - pc.x) / scale_, (pc.y - p.y) / scale_};
      // The cab is 9 by 5 m. Its half width stays 2.5 m up to 1.8 m ahead of the centre, then
      // shrinks evenly to a point at 4.5 m; at 3.15 m it is 1.25 m.
      const float u = glm::dot(w, along) * scale_;
      const float v = std::fabs(glm::dot(w, across)) * scale_;
      // A body with a pointed nose.
      return u >= -len * 0.5F && u <= len * 0.5F &&
             v <= wid * 0.5F * std::min(1.0F, (len * 0.5F - u) / (len * 0.3F));
    });
  }

  // Moves the picture out, so this has to be the last call on a canvas.
  RgbaImage Take() { return std::move(image_); }

 private:
  // The old alpha has no part in the colour mix, so the result relies on an opaque base, which
  // DrawLevelMap lays down as grass before anything else. From then on alpha stays at 255.
  void Blend(int x, int y, const glm::vec4& c) {
    std::uint8_t* p = image_.At(x, y);
    const float a = c.a;
    for (int k = 0; k < 3; ++k) {
      const float v = static_cast<float>(p[k]) / 255.0F * (1.0F - a) + c[k] * a;
      p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F));
    }
    const float alpha = static_cast<float>(p[3]) / 255.0F;
    p[3] = static_cast<std::uint8_t>(std::clamp(alpha + a * (1.0F - alpha), 0.0F, 1.0F) * 255.0F);
  }

  RgbaImage image_;
  float scale_ = 1.0F;
  glm::vec2 centre_{0.0F};
  glm::vec2 world_{0.0F};
};

// The part of the ground a level uses, with room round it, at the picture's proportions.
std::pair<glm::vec2, glm::vec2> LevelView(const TrainingGround& ground,
                                          const CheckpointLevel& level) {
  // Grows a box round everything the level uses. Gates and props count by their centres only; the
  // room added below leaves space for their extent.
  glm::vec2 lo = level.start.position;
  glm::vec2 hi = lo;
  auto take = [&](glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  if (level.pickup) {
    take(level.pickup->pose.position);
  }
  for (const CheckpointGate& g : level.checkpoints) {
    take(g.box.pose.position);
  }
  take(level.final.bayCentre - level.final.baySize * 0.5F);
  take(level.final.bayCentre + level.final.baySize * 0.5F);
  for (const GroundProp& p : level.props) {
    take(p.pose.position);
  }
  constexpr float kRoom = 22.0F;
  lo -= glm::vec2(kRoom);
  hi += glm::vec2(kRoom);
  // Widen the short side to the picture's proportions, never past the whole ground.
  const float aspect = static_cast<float>(kLevelMapWidth) / static_cast<float>(kLevelMapHeight);
  glm::vec2 size = hi - lo;
  // Only the short side grows, so nothing taken in is lost: at proportions of 2 to 1, a 60 by 60 m
  // view becomes 120 by 60.
  if (size.x < size.y * aspect) {
    size.x = size.y * aspect;
  } else {
    size.y = size.x / aspect;
  }
  const glm::vec2 most = ground.size + glm::vec2(12.0F);
  // When either side outgrows the ground plus 6 m all round, the whole ground is shown instead,
  // centred on the origin.
  if (size.x > most.x || size.y > most.y) {
    return {-most * 0.5F, most * 0.5F};
  }
  const glm::vec2 mid = (lo + hi) * 0.5F;
  return {mid - size * 0.5F, mid + size * 0.5F};
}

const glm::vec4 kGrass{0.34F, 0.52F, 0.24F, 1.0F};
const glm::vec4 kPadColour{0.36F, 0.37F, 0.4F, 1.0F};
const glm::vec4 kLaneColour{0.27F, 0.28F, 0.31F, 1.0F};
const glm::vec4 kLineWhite{0.95F, 0.95F, 0.92F, 1.0F};
const glm::vec4 kGateColour{1.0F, 0.82F, 0.1F, 1.0F};
const glm::vec4 kBayColour{0.3F, 1.0F, 0.4F, 1.0F};
const glm::vec4 kRouteColour{1.0F, 1.0F, 1.0F, 0.95F};
const glm::vec4 kTruckColour{0.15F, 0.55F, 1.0F, 1.0F};
const glm::vec4 kTrailerColour{0.98F, 0.55F, 0.1F, 1.0F};
const glm::vec4 kContainerColour{0.72F, 0.22F, 0.16F, 1.0F};
const glm::vec4 kConeColour{1.0F, 0.45F, 0.05F, 1.0F};

struct RoutePoint {
  glm::vec2 at;
  float heading;
};

// The start and the final box are in it for each level, so RouteUpTo can rely on a first point.
std::vector<RoutePoint> Route(const CheckpointLevel& level) {
  std::vector<RoutePoint> r{{level.start.position, level.start.heading}};
  if (level.pickup) {
    r.push_back({level.pickup->pose.position, level.pickup->pose.heading});
  }
  for (const CheckpointGate& g : level.checkpoints) {
    r.push_back({g.box.pose.position, g.box.pose.heading});
  }
  r.push_back({level.final.box.pose.position, level.final.box.pose.heading});
  return r;
}

// Where the truck is a fraction `t` (0..1) along the route, and the route up to there.
std::vector<RoutePoint> RouteUpTo(const std::vector<RoutePoint>& route, float t) {
  float total = 0.0F;
  for (std::size_t i = 1; i < route.size(); ++i) {
    total += glm::length(route[i].at - route[i - 1].at);
  }
  float left = total * std::clamp(t, 0.0F, 1.0F);
  std::vector<RoutePoint> out{route.front()};
  for (std::size_t i = 1; i < route.size(); ++i) {
    const float seg = glm::length(route[i].at - route[i - 1].at);
    // The end lies on the first leg long enough for the distance left: with legs of 30 and 10 m
    // and t = 0.5, the 20 m fall two thirds along the first. It takes the heading stored at the
    // leg's far point, not the leg's direction. Legs of no length are passed over, which keeps the
    // division valid.
    if (seg >= left && seg > 0.0F) {
      const glm::vec2 p = route[i - 1].at + (route[i].at - route[i - 1].at) * (left / seg);
      out.push_back({p, route[i].heading});
      return out;
    }
    left -= seg;
    out.push_back(route[i]);
  }
  // Reached when rounding leaves a trace of distance after the last leg, or when all points
  // coincide; the full route is returned.
  return out;
}

}  // namespace

RgbaImage DrawLevelMap(const TrainingGround& ground, const CheckpointLevel& level, int frame,
                       int frames) {
  const auto [viewLo, viewHi] = LevelView(ground, level);
  MapCanvas m(viewLo, viewHi, kLevelMapWidth, kLevelMapHeight);
  const glm::vec2 half = ground.size * 0.5F;
  m.Fill({0.0F, 0.0F}, {static_cast<float>(kLevelMapWidth), static_cast<float>(kLevelMapHeight)},
         kGrass, [](glm::vec2) { return true; });
  m.Box({0.0F, 0.0F}, ground.size, 0.0F, kPadColour);
  for (const TrainingGround::Lane& lane : ground.lanes) {
    const std::size_t n = lane.points.size();
    // A closed lane gets one more segment, from the last point back to the first: 4 points give 3
    // segments when open and 4 when closed. A lane without points draws nothing.
    for (std::size_t i = 0; i + 1 < n || (lane.closed && i < n); ++i) {
      const glm::vec2 a = lane.points[i];
      const glm::vec2 b = lane.points[(i + 1) % n];
      m.Line(a, b, lane.width * m.scale(), kLaneColour);
    }
  }
  // Fence.
  const glm::vec4 fence{0.15F, 0.35F, 0.2F, 1.0F};
  m.Line({-half.x, -half.y}, {half.x, -half.y}, 2.0F, fence);
  m.Line({half.x, -half.y}, {half.x, half.y}, 2.0F, fence);
  m.Line({half.x, half.y}, {-half.x, half.y}, 2.0F, fence);
  m.Line({-half.x, half.y}, {-half.x, -half.y}, 2.0F, fence);

  // The bay with a white rim, then the props and gates.
  m.Box(level.final.bayCentre, level.final.baySize + glm::vec2(1.2F), 0.0F, kLineWhite);
  m.Box(level.final.bayCentre, level.final.baySize, 0.0F,
        glm::vec4(kBayColour.r, kBayColour.g, kBayColour.b, 0.55F));
  m.Box(level.final.box.pose.position, level.final.box.size, level.final.box.pose.heading,
        kBayColour);
  for (const GroundProp& p : level.props) {
    if (p.kind == "cone") {
      // The radius is half a metre, but at least 1.6 pixels so that cones stay visible at small
      // scales.
      m.Dot(p.pose.position, std::max(1.6F, 0.5F * m.scale()), kConeColour);
    } else if (p.kind == "container") {
      m.Box(p.pose.position, {2.5F, 12.0F}, p.pose.heading, kContainerColour);
    } else {
      m.Box(p.pose.position, {3.0F, 0.8F}, p.pose.heading, kLineWhite);
    }
  }
  for (const CheckpointGate& g : level.checkpoints) {
    // Drawn at half depth but not under 1.5 m: a gate 2 m deep gets 1.5, one 4 m deep gets 2.
    m.Box(g.box.pose.position, {g.box.size.x, std::max(1.5F, g.box.size.y * 0.5F)},
          g.box.pose.heading, kGateColour);
  }
  if (level.pickup) {
    const float a = glm::radians(level.pickup->pose.heading);
    const glm::vec2 along{std::sin(a), std::cos(a)};
    m.Box(level.pickup->pose.position - along * 4.8F, {2.6F, 12.0F}, level.pickup->pose.heading,
          kTrailerColour);
  }

  const std::vector<RoutePoint> route = Route(level);
  // The first frame stands at the start and the last shows the full route; a single frame shows
  // the full route too, without dividing by zero.
  const float t = frames > 1 ? static_cast<float>(frame) / static_cast<float>(frames - 1) : 1.0F;
  const std::vector<RoutePoint> drawn = RouteUpTo(route, t);
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    m.Line(drawn[i - 1].at, drawn[i].at, std::max(2.5F, 0.8F * m.scale()), kRouteColour);
  }
  const RoutePoint& truck = drawn.back();
  // Before the pickup or in a level that starts with one, a trailer trails the truck.
  const bool hitched = level.trailer != "None" && (!level.pickup || drawn.size() > 2);
  // With a pickup, more than two drawn points mean that the truck has gone beyond it, since the
  // first leg alone yields two. Without a pickup, the trailer is there from the first frame.
  if (hitched) {
    const float a = glm::radians(truck.heading);
    const glm::vec2 along{std::sin(a), std::cos(a)};
    const float length = level.trailer == "DoubleSemiTrailer" ? 20.0F : 13.0F;
    // The trailer's front edge lies 2 m behind the truck's centre, so it reaches under the rear of
    // the cab, which is drawn afterwards.
    m.Box(truck.at - along * (length * 0.5F + 2.0F), {2.6F, length}, truck.heading, kTrailerColour);
  }
  m.Truck(truck.at, truck.heading, kTruckColour);
  return m.Take();
}

std::vector<std::string> RegisterLevelMapPictures(Engine& engine, std::string_view mode, int number,
                                                  const TrainingGround& ground,
                                                  const CheckpointLevel& level) {
  TextureLibrary* library = engine.GetService<TextureLibrary>();
  if (library == nullptr) {
    library = &engine.SetService(std::make_shared<TextureLibrary>());
  }
  std::vector<std::string> names;
  for (int f = 0; f < kLevelMapFrames; ++f) {
    std::string name = "modes/map/" + std::string(mode) + "/" + std::to_string(number) + "/" +
                       std::to_string(f + 1);
    // The ground and the level are captured by value, since the maker can run after the caller's
    // objects are gone. Names count frames from 1, so frame 0 of number 3 in mode "parking" is
    // modes/map/parking/3/1.
    library->RegisterLazy(
        name, [ground, level, f] { return DrawLevelMap(ground, level, f, kLevelMapFrames); });
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace bv
