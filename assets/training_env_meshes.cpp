/*
 * Generates the meshes of a training yard in code: the ground with its lanes and painted markings,
 * the surroundings, and the props that stand on it. Each public function fills its own MeshBuilder
 * with boxes, cylinders and flat quads and returns the built mesh, so the functions share only
 * constants and can be called in any order. Lane markings take the longest path: a lane is split
 * into segments, its edges are mitred at the corners, and the lines are then cut wherever another
 * lane covers them. Flat layers are told apart by small height steps, which have to stay in order.
 */
#include "assets/training_env_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh_builder.h"

namespace bv::assets {
namespace {

const glm::vec4 kSlab{0.58F, 0.58F, 0.56F, 1.0F};
const glm::vec4 kLaneAsphalt{0.24F, 0.25F, 0.27F, 1.0F};
const glm::vec4 kJoint{0.42F, 0.42F, 0.41F, 1.0F};
const glm::vec4 kConcrete{0.76F, 0.75F, 0.71F, 1.0F};
const glm::vec4 kWhite{0.95F, 0.95F, 0.92F, 1.0F};
const glm::vec4 kYellow{0.98F, 0.78F, 0.1F, 1.0F};
const glm::vec4 kDark{0.12F, 0.12F, 0.13F, 1.0F};
const glm::vec4 kRed{0.86F, 0.14F, 0.12F, 1.0F};
const glm::vec4 kOrange{0.98F, 0.45F, 0.08F, 1.0F};
const glm::vec4 kGreenFence{0.18F, 0.42F, 0.26F, 1.0F};
const glm::vec4 kSteel{0.55F, 0.57F, 0.6F, 1.0F};

// Heights of the painted layers, so they never fight over the same depth.
constexpr float kLaneY = 0.006F;
// The flat layers climb in small steps: slabs at 0, joints at 0.002, lanes at 0.006, paint here,
// bay hatching at 0.016, the start line at 0.018, the gate band at 0.03 with chevrons at 0.032,
// and the stop box at 0.035. A new layer needs a height of its own between these.
constexpr float kPaintY = 0.014F;

// A quad facing up whatever order its corners come in.
void UpQuad(MeshBuilder& b, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3,
            const glm::vec4& c) {
  // The cross product's y tells which way the corners turn seen from above. Swapping the second
  // and fourth corners reverses that turn and keeps the same outline, so callers need not care
  // about order.
  if (glm::cross(p1 - p0, p2 - p0).y < 0.0F) {
    std::swap(p1, p3);
  }
  b.Quad(p0, p1, p2, p3, c);
}

void FlatRect(MeshBuilder& b, glm::vec2 lo, glm::vec2 hi, float y, const glm::vec4& c) {
  UpQuad(b, {lo.x, y, lo.y}, {lo.x, y, hi.y}, {hi.x, y, hi.y}, {hi.x, y, lo.y}, c);
}

// A flat strip `halfWidth` either side of the line a..b.
void FlatStrip(MeshBuilder& b, glm::vec2 a, glm::vec2 e, float halfWidth, float y,
               const glm::vec4& c) {
  const glm::vec2 d = e - a;
  const float len = glm::length(d);
  // A strip this short has no usable direction, and dividing by its length below would blow up, so
  // nothing is drawn.
  if (len < 1e-4F) {
    return;
  }
  // The direction turned by 90 degrees and scaled to the half width, so adding and subtracting it
  // gives the strip's two long sides.
  const glm::vec2 n = glm::vec2(-d.y, d.x) / len * halfWidth;
  UpQuad(b, {a.x + n.x, y, a.y + n.y}, {e.x + n.x, y, e.y + n.y}, {e.x - n.x, y, e.y - n.y},
         {a.x - n.x, y, a.y - n.y}, c);
}

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 d = b - a;
  const float l2 = glm::dot(d, d);
  // The share of the way from a to b at which p's perpendicular falls, held to 0..1 so that points
  // beyond an end measure to that end. A segment of zero length measures to a.
  const float t = l2 > 0.0F ? std::clamp(glm::dot(p - a, d) / l2, 0.0F, 1.0F) : 0.0F;
  return glm::length(p - (a + d * t));
}

std::vector<std::pair<glm::vec2, glm::vec2>> Segments(const GroundLane& lane) {
  std::vector<std::pair<glm::vec2, glm::vec2>> out;
  const std::size_t n = lane.points.size();
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap round to a huge number for a lane
  // without points. Lanes of zero or one point give no segments.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    out.emplace_back(lane.points[i], lane.points[i + 1]);
  }
  // Closing takes at least three points; with two, the closing segment would only run back over
  // the first.
  if (lane.closed && n > 2) {
    out.emplace_back(lane.points[n - 1], lane.points[0]);
  }
  return out;
}

// Inside the asphalt of any lane but `own`: paint of `own` stops there, as road markings do
// at a junction.
bool InOtherLane(glm::vec2 p, const std::vector<GroundLane>& lanes, std::size_t own) {
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    if (i == own) {
      continue;
    }
    for (const auto& [a, b] : Segments(lanes[i])) {
      // The comparison is strict, so a point exactly on the other lane's border still counts as
      // outside and keeps its paint.
      if (DistanceToSegment(p, a, b) < lanes[i].width * 0.5F) {
        return true;
      }
    }
  }
  return false;
}

// Paints a..b in pieces of about `step` metres, leaving out what lies in another lane;
// `dash`/`gap` make it dashed (gap 0: solid).
void PaintLine(MeshBuilder& b, glm::vec2 a, glm::vec2 e, float halfWidth, float dash, float gap,
               const glm::vec4& c, const std::vector<GroundLane>& lanes, std::size_t own) {
  const float len = glm::length(e - a);
  if (len < 1e-3F) {
    return;
  }
  const glm::vec2 dir = (e - a) / len;
  const float period = dash + gap;
  constexpr float kStep = 0.5F;
  // Consecutive painted pieces are joined into one strip: a lane edge is a handful of
  // quads, not one per half metre.
  float runStart = -1.0F;
  // A negative runStart means no run is open, so flushing twice, or flushing when nothing was
  // painted, draws nothing.
  auto flush = [&](float end) {
    if (runStart >= 0.0F) {
      FlatStrip(b, a + dir * runStart, a + dir * end, halfWidth, kPaintY, c);
      runStart = -1.0F;
    }
  };
  for (float s = 0.0F; s < len; s += kStep) {
    const float s1 = std::min(len, s + kStep);
    // The pattern is measured from the start of the line. With dash 3 and gap 3, the pieces
    // starting at 0 to 2.5 are painted and those at 3 to 5.5 are skipped. A gap of 0 never reaches
    // fmod.
    const bool inGap = gap > 0.0F && std::fmod(s, period) >= dash;
    // Only the middle of each piece is tested against the other lanes, so a line ends at a piece
    // boundary, up to about a quarter of a metre from the true edge of the crossing lane.
    const bool painted = !inGap && !InOtherLane(a + dir * ((s + s1) * 0.5F), lanes, own);
    if (painted && runStart < 0.0F) {
      runStart = s;
    } else if (!painted) {
      flush(s);
    }
  }
  // Closes a run that reaches the end of the line; without this the last stretch, or the whole of
  // an uninterrupted line, would be missing.
  flush(len);
}

// The point where the lines p + t*d and q + u*e meet, or p when they are parallel.
glm::vec2 Meet(glm::vec2 p, glm::vec2 d, glm::vec2 q, glm::vec2 e) {
  // The 2D cross product of the directions. For unit vectors it is the sine of the angle between
  // them, so it nears zero as the lines become parallel.
  const float den = d.x * e.y - d.y * e.x;
  if (std::fabs(den) < 1e-5F) {
    return p;
  }
  const glm::vec2 w = q - p;
  // Crossing both sides of p + t*d = q + u*e with e removes u. For p (0,0), d (1,0), q (5,3) and e
  // (0,1), den is 1 and t is 5, so the lines meet at (5,0).
  const float t = (w.x * e.y - w.y * e.x) / den;
  return p + d * t;
}

}  // namespace

MeshPtr TrainingPad(glm::vec2 size, const std::vector<GroundLane>& lanes) {
  MeshBuilder b("TrainingPad");
  const glm::vec2 half = size * 0.5F;
  // Poured concrete slabs of about 10 m with a faint patchwork and dark joints between them,
  // so the yard reads as a yard and distances can be judged from above.
  const int nx = std::max(1, static_cast<int>(std::round(size.x / 10.0F)));
  // The count is rounded and the slab size follows from it, so slabs fill the pad exactly: 64 m
  // gives 6 slabs of about 10.67 m. At least one slab is kept, or a pad under 5 m would divide by
  // zero.
  const int nz = std::max(1, static_cast<int>(std::round(size.y / 10.0F)));
  const float sx = size.x / static_cast<float>(nx);
  const float sz = size.y / static_cast<float>(nz);
  for (int i = 0; i < nx; ++i) {
    for (int k = 0; k < nz; ++k) {
      const glm::vec2 lo{-half.x + sx * static_cast<float>(i),
                         -half.y + sz * static_cast<float>(k)};
      const glm::vec2 hi = lo + glm::vec2(sx, sz);
      // Shade runs from 0.90 to 1.02 and depends only on the slab's indices, so the patchwork is
      // the same on each build.
      const float shade = 0.96F + 0.06F * std::sin(static_cast<float>(i * 7 + k * 13) * 1.7F);
      FlatRect(b, lo, hi, 0.0F, glm::vec4(glm::vec3(kSlab) * shade, 1.0F));
    }
  }
  // Starts at 1 because joints lie between slabs: six slabs have five joints, and the outer edges
  // belong to the kerb.
  for (int i = 1; i < nx; ++i) {
    const float x = -half.x + sx * static_cast<float>(i);
    FlatRect(b, {x - 0.06F, -half.y}, {x + 0.06F, half.y}, 0.002F, kJoint);
  }
  for (int k = 1; k < nz; ++k) {
    const float z = -half.y + sz * static_cast<float>(k);
    FlatRect(b, {-half.x, z - 0.06F}, {half.x, z + 0.06F}, 0.002F, kJoint);
  }
  // Kerb round the pad, a step up so it reads as an edge from above.
  constexpr float kKerb = 1.2F;
  constexpr float kKerbH = 0.15F;
  // The kerb boxes reach from 0.1 below the ground to 0.15 above it, so their feet go down past
  // the surround at -0.04 and no gap shows. These two are longer by a kerb width at each end to
  // fill the corners; the other two span just the pad.
  b.Box({0.0F, kKerbH * 0.5F - 0.05F, half.y + kKerb * 0.5F},
        {size.x + 2.0F * kKerb, kKerbH + 0.1F, kKerb}, kConcrete);
  b.Box({0.0F, kKerbH * 0.5F - 0.05F, -half.y - kKerb * 0.5F},
        {size.x + 2.0F * kKerb, kKerbH + 0.1F, kKerb}, kConcrete);
  b.Box({half.x + kKerb * 0.5F, kKerbH * 0.5F - 0.05F, 0.0F}, {kKerb, kKerbH + 0.1F, size.y},
        kConcrete);
  b.Box({-half.x - kKerb * 0.5F, kKerbH * 0.5F - 0.05F, 0.0F}, {kKerb, kKerbH + 0.1F, size.y},
        kConcrete);

  for (std::size_t li = 0; li < lanes.size(); ++li) {
    const GroundLane& lane = lanes[li];
    const auto segs = Segments(lane);
    const float hw = lane.width * 0.5F;
    // The darker lane surface, each piece running on over its corners so joints are filled.
    for (const auto& [a, e] : segs) {
      // Neighbouring points of a lane must differ, because a segment of zero length cannot be
      // normalised.
      const glm::vec2 dir = glm::normalize(e - a);
      // The extra half width also applies at the free ends of an open lane, whose surface
      // therefore runs past its first and last points. Overlapping strips share one height and
      // colour.
      FlatStrip(b, a - dir * hw, e + dir * hw, hw, kLaneY, kLaneAsphalt);
    }
    // Edge lines, mitred at the lane's own corners, stopping where another lane begins.
    const float edge = hw - 0.5F;
    for (std::size_t s = 0; s < segs.size(); ++s) {
      const auto [a, e] = segs[s];
      const glm::vec2 dir = glm::normalize(e - a);
      const glm::vec2 nrm{-dir.y, dir.x};
      // In an open lane the first segment has nothing before it and the last nothing after it, so
      // those ends stay square to the lane.
      const bool hasPrev = lane.closed || s > 0;
      const bool hasNext = lane.closed || s + 1 < segs.size();
      for (const float side : {-1.0F, 1.0F}) {
        glm::vec2 p0 = a + nrm * (side * edge);
        glm::vec2 p1 = e + nrm * (side * edge);
        if (hasPrev) {
          // Adding the size before taking 1 away keeps the unsigned index from wrapping below
          // zero, so segment 0 of a closed lane finds the last one.
          const auto [pa, pe] = segs[(s + segs.size() - 1) % segs.size()];
          const glm::vec2 pd = glm::normalize(pe - pa);
          const glm::vec2 pn{-pd.y, pd.x};
          p0 = Meet(pa + pn * (side * edge), pd, p0, dir);
        }
        if (hasNext) {
          const auto [na, ne] = segs[(s + 1) % segs.size()];
          const glm::vec2 nd = glm::normalize(ne - na);
          const glm::vec2 nn{-nd.y, nd.x};
          // The corner is where this edge line crosses the next segment's. With points (0,0),
          // (10,0), (10,10) and a width of 12, edge is 5.5: the corner for side 1 moves from
          // (10,5.5) back to (4.5,5.5), and for side -1 out from (10,-5.5) to (15.5,-5.5).
          p1 = Meet(na + nn * (side * edge), nd, p1, dir);
        }
        // With a gap of 0 the line is solid, so the dash length of 1 has no effect.
        PaintLine(b, p0, p1, 0.15F, 1.0F, 0.0F, kWhite, lanes, li);
      }
      // The dashes start afresh on each segment: one of 10 m is painted from 0 to 3 and from 6 to
      // 9.
      PaintLine(b, a, e, 0.12F, 3.0F, 3.0F, kYellow, lanes, li);
    }
  }
  return b.Build();
}

MeshPtr TrainingBayPaint(const std::vector<GroundBayPaint>& bays) {
  MeshBuilder b("TrainingBayPaint");
  // This is half a line's width: the lines are 0.36 m wide and centred on the bay's border, so
  // they reach 0.18 m outside its size.
  constexpr float kLine = 0.18F;
  for (const GroundBayPaint& bay : bays) {
    const glm::vec2 lo = bay.centre - bay.size * 0.5F;
    const glm::vec2 hi = bay.centre + bay.size * 0.5F;
    FlatRect(b, {lo.x - kLine, lo.y}, {lo.x + kLine, hi.y}, kPaintY, kWhite);
    FlatRect(b, {hi.x - kLine, lo.y}, {hi.x + kLine, hi.y}, kPaintY, kWhite);
    FlatRect(b, {lo.x, lo.y - kLine}, {hi.x, lo.y + kLine}, kPaintY, kWhite);
    FlatRect(b, {lo.x, hi.y - kLine}, {hi.x, hi.y + kLine}, kPaintY, kWhite);
    // Yellow hatching at both ends, where a bay's mouth and head are.
    for (const float endZ : {lo.y + 0.9F, hi.y - 0.9F}) {
      // On a bay 5 m wide the strokes are centred at -1.9, -0.9, 0.1, 1.1 and 2.1 from its middle,
      // the next one falling past the limit.
      for (float x = lo.x + 0.6F; x < hi.x - 0.3F; x += 1.0F) {
        // The lift matters where strokes meet the outline: on a 5 m bay the last one reaches 2.45
        // and the white side line begins at 2.32.
        FlatStrip(b, {x - 0.35F, endZ - 0.5F}, {x + 0.35F, endZ + 0.5F}, 0.12F, kPaintY + 0.002F,
                  kYellow);
      }
    }
  }
  return b.Build();
}

MeshPtr TrainingSurround(glm::vec2 padSize, float reach) {
  MeshBuilder b("TrainingSurround");
  // The 1.2 equals the kerb width in TrainingPad, so the grass starts at the kerb's outer face.
  // Change both together, or a gap or an overlap appears. The reach is counted from that face.
  const glm::vec2 h = padSize * 0.5F + glm::vec2(1.2F);
  const glm::vec2 o = h + glm::vec2(reach);
  constexpr float y = -0.04F;
  const glm::vec4 grass{0.36F, 0.55F, 0.25F, 1.0F};
  const glm::vec4 grassDark{0.31F, 0.49F, 0.22F, 1.0F};
  // Two strips run the full width and two short ones fit between them, so nothing overlaps and the
  // pad's own rectangle stays open.
  FlatRect(b, {-o.x, h.y}, {o.x, o.y}, y, grass);
  FlatRect(b, {-o.x, -o.y}, {o.x, -h.y}, y, grassDark);
  FlatRect(b, {-o.x, -h.y}, {-h.x, h.y}, y, grassDark);
  FlatRect(b, {h.x, -h.y}, {o.x, h.y}, y, grass);
  // A gravel strip along the fence line.
  const glm::vec4 gravel{0.6F, 0.57F, 0.5F, 1.0F};
  // The gravel covers 1.2 to 4.2 m from the pad's edge, which puts the fence, 2.5 m out, within
  // it. It lies 0.01 above the grass.
  FlatRect(b, {-h.x - 3.0F, h.y}, {h.x + 3.0F, h.y + 3.0F}, y + 0.01F, gravel);
  FlatRect(b, {-h.x - 3.0F, -h.y - 3.0F}, {h.x + 3.0F, -h.y}, y + 0.01F, gravel);
  FlatRect(b, {-h.x - 3.0F, -h.y}, {-h.x, h.y}, y + 0.01F, gravel);
  FlatRect(b, {h.x, -h.y}, {h.x + 3.0F, h.y}, y + 0.01F, gravel);
  return b.Build();
}

MeshPtr TrainingFence(glm::vec2 padSize) {
  MeshBuilder b("TrainingFence");
  const glm::vec2 h = padSize * 0.5F + glm::vec2(2.5F);
  constexpr float kHeight = 2.2F;
  constexpr float kPostGap = 4.0F;
  const std::array<std::pair<glm::vec2, glm::vec2>, 4> sides{{{{-h.x, -h.y}, {h.x, -h.y}},
                                                              {{h.x, -h.y}, {h.x, h.y}},
                                                              {{h.x, h.y}, {-h.x, h.y}},
                                                              {{-h.x, h.y}, {-h.x, -h.y}}}};
  for (const auto& [a, e] : sides) {
    const float len = glm::length(e - a);
    const glm::vec2 dir = (e - a) / len;
    // This counts the gaps, and the loop sets one post more. Rounding down makes the gaps 4 m or
    // wider: 65 m gives 16 gaps of about 4.06 m and 17 posts. The 2.5 m margin makes a side at
    // least 5 m, even for a pad of no size, so there is a gap to divide by.
    const int posts = static_cast<int>(len / kPostGap);
    for (int i = 0; i <= posts; ++i) {
      const glm::vec2 p = a + dir * (len * static_cast<float>(i) / static_cast<float>(posts));
      b.Box({p.x, kHeight * 0.5F, p.y}, {0.12F, kHeight, 0.12F}, kSteel);
    }
    const glm::vec2 mid = (a + e) * 0.5F;
    // The sides follow the axes, so dir.x is about 1, -1 or 0, and the boxes can be sized along X
    // or Z without a rotation.
    const bool alongX = std::fabs(dir.x) > 0.5F;
    const glm::vec3 rail = alongX ? glm::vec3(len, 0.07F, 0.07F) : glm::vec3(0.07F, 0.07F, len);
    b.Box({mid.x, kHeight - 0.05F, mid.y}, rail, kSteel);
    b.Box({mid.x, 0.25F, mid.y}, rail, kSteel);
    // The mesh panel itself, thin and dark green.
    const glm::vec3 panel =
        alongX ? glm::vec3(len, kHeight - 0.4F, 0.02F) : glm::vec3(0.02F, kHeight - 0.4F, len);
    // The panel spans heights 0.25 to 2.05, from the lower rail to just under the upper one.
    b.Box({mid.x, kHeight * 0.5F + 0.05F, mid.y}, panel, kGreenFence);
  }
  return b.Build();
}

MeshPtr LampPost(float height) {
  MeshBuilder b("LampPost");
  b.Cylinder({0.0F, 0.3F, 0.0F}, {0, 1, 0}, 0.35F, 0.6F, 8, kConcrete, kConcrete);
  b.Cylinder({0.0F, height * 0.5F, 0.0F}, {0, 1, 0}, 0.12F, height, 8, kSteel, kSteel);
  b.Box({0.0F, height - 0.1F, 0.8F}, {0.1F, 0.1F, 1.7F}, kSteel);
  b.Box({0.0F, height - 0.05F, 1.55F}, {0.5F, 0.22F, 0.8F}, kDark);
  return b.Build();
}

MeshPtr LampHead(float height) {
  MeshBuilder b("LampHead");
  // The height and the 1.55 offset must match LampPost. The slab overlaps the dark casing by 0.02
  // and hangs 0.1 below it, slightly larger all round, so the glowing part shows under its rim.
  b.Box({0.0F, height - 0.2F, 1.55F}, {0.56F, 0.12F, 0.9F}, glm::vec4(1.0F, 0.95F, 0.8F, 1.0F));
  return b.Build();
}

MeshPtr TrafficCone() {
  MeshBuilder b("TrafficCone");
  b.Box({0.0F, 0.02F, 0.0F}, {0.5F, 0.04F, 0.5F}, kOrange);
  // Stacked frusta as cylinders of shrinking radius: low-poly enough for dozens.
  // The third ring is left out: it is the reflective band, drawn glowing on its own.
  const std::array<float, 5> rings{0.2F, 0.17F, 0.0F, 0.11F, 0.07F};
  float y = 0.04F;
  for (const float r : rings) {
    if (r > 0.0F) {
      b.Cylinder({0.0F, y + 0.07F, 0.0F}, {0, 1, 0}, r, 0.14F, 8, kOrange, kOrange);
    }
    // Moves up for the skipped ring too, which leaves the opening from 0.32 to 0.46 that
    // TrafficConeBand fills.
    y += 0.14F;
  }
  return b.Build();
}

MeshPtr TrafficConeBand() {
  MeshBuilder b("TrafficConeBand");
  // Base 0.04 plus two rings of 0.14 plus half a ring puts the middle at 0.39. These numbers
  // repeat TrafficCone's, so a change to the ring height there belongs here as well. The radius
  // lies between the neighbouring 0.17 and 0.11.
  b.Cylinder({0.0F, 0.04F + 0.14F * 2.0F + 0.07F, 0.0F}, {0, 1, 0}, 0.145F, 0.14F, 8, kWhite,
             kWhite);
  return b.Build();
}

MeshPtr ShippingContainer(const glm::vec4& colour) {
  MeshBuilder b("ShippingContainer");
  constexpr float kL = 12.0F;
  constexpr float kW = 2.5F;
  constexpr float kH = 2.6F;
  b.Box({0.0F, kH * 0.5F, 0.0F}, {kW, kH, kL}, colour);
  const glm::vec4 rib = glm::vec4(glm::vec3(colour) * 0.8F, 1.0F);
  // Gives 14 ribs, from z = -5.4 to 5.0. Each is 0.06 wider than the body and so stands out 0.03
  // on either side.
  for (float z = -kL * 0.5F + 0.6F; z < kL * 0.5F - 0.3F; z += 0.8F) {
    b.Box({0.0F, kH * 0.5F, z}, {kW + 0.06F, kH - 0.2F, 0.12F}, rib);
  }
  b.Box({0.0F, kH + 0.01F, 0.0F}, {kW - 0.2F, 0.02F, kL - 0.2F},
        glm::vec4(glm::vec3(colour) * 1.1F, 1.0F));
  // Corner castings and door bars at the +Z end.
  for (const float x : {-kW * 0.5F, kW * 0.5F}) {
    for (const float z : {-kL * 0.5F, kL * 0.5F}) {
      b.Box({x, kH * 0.5F, z}, {0.16F, kH, 0.16F}, kDark);
    }
    b.Box({x * 0.5F, kH * 0.5F, kL * 0.5F + 0.05F}, {0.05F, kH - 0.3F, 0.05F}, kSteel);
  }
  return b.Build();
}

MeshPtr StripedBarrier() {
  MeshBuilder b("StripedBarrier");
  for (const float x : {-1.4F, 1.4F}) {
    b.Box({x, 0.5F, 0.0F}, {0.15F, 1.0F, 0.5F}, kDark);
  }
  for (int i = 0; i < 6; ++i) {
    // Six boards of 0.5 m centred from -1.25 to 1.25 cover -1.5 to 1.5 without a gap.
    const float x = -1.25F + 0.5F * static_cast<float>(i);
    b.Box({x, 0.85F, 0.0F}, {0.5F, 0.25F, 0.1F}, i % 2 == 0 ? kRed : kWhite);
  }
  return b.Build();
}

MeshPtr StartLine(float width) {
  MeshBuilder b("StartLine");
  constexpr float kSquare = 0.5F;
  const int squares = std::max(2, static_cast<int>(width / kSquare));
  // The squares are stretched to fill the width exactly: 7.3 m gives 14 squares of about 0.52 m.
  // Only their x size changes; along z they stay at 0.5.
  const float sq = width / static_cast<float>(squares);
  for (int i = 0; i < squares; ++i) {
    for (int row = 0; row < 2; ++row) {
      const float x0 = -width * 0.5F + sq * static_cast<float>(i);
      const float z0 = kSquare * (static_cast<float>(row) - 1.0F);
      FlatRect(b, {x0, z0}, {x0 + sq, z0 + kSquare}, kPaintY + 0.004F,
               (i + row) % 2 == 0 ? kWhite : kDark);
    }
  }
  return b.Build();
}

MeshPtr GatePosts(float width) {
  MeshBuilder b("GatePosts");
  // High enough for the cab and a box trailer to pass under the banner.
  constexpr float kHeight = 5.6F;
  constexpr int kBands = 8;
  for (const float x : {-width * 0.5F, width * 0.5F}) {
    b.Box({x, 0.05F, 0.0F}, {0.7F, 0.1F, 0.7F}, kDark);
    for (int i = 0; i < kBands; ++i) {
      // Eight bands of 0.7 m stacked on the 0.1 m foot end at 5.7, the height the banner is
      // measured from.
      const float h = kHeight / static_cast<float>(kBands);
      b.Box({x, 0.1F + h * (static_cast<float>(i) + 0.5F), 0.0F}, {0.26F, h, 0.26F},
            i % 2 == 0 ? kOrange : kWhite);
    }
  }
  // The banner: a chequered board across the top.
  const float top = kHeight + 0.1F;
  // The board's lower edge, at 5.65, overlaps the post tops by 0.05, so banner and posts join.
  b.Box({0.0F, top + 0.35F, 0.0F}, {width + 0.3F, 0.8F, 0.12F}, kDark);
  const int squares = std::max(4, static_cast<int>(width / 0.5F));
  const float sq = width / static_cast<float>(squares);
  for (int i = 0; i < squares; ++i) {
    for (int row = 0; row < 2; ++row) {
      const glm::vec4& c = (i + row) % 2 == 0 ? kWhite : kDark;
      const float x = -width * 0.5F + sq * (static_cast<float>(i) + 0.5F);
      // The squares are 0.16 deep against the board's 0.12, so they stand 0.02 proud of both faces
      // and the pattern shows from either side.
      b.Box({x, top + 0.15F + 0.35F * static_cast<float>(row), 0.0F}, {sq, 0.35F, 0.16F}, c);
    }
  }
  return b.Build();
}

MeshPtr GateBand(float width, float depth) {
  MeshBuilder b("GateBand");
  constexpr float y = 0.03F;
  const glm::vec4 fill{1.0F, 1.0F, 1.0F, 0.28F};
  const glm::vec4 chevron{1.0F, 1.0F, 1.0F, 0.85F};
  FlatRect(b, {-width * 0.5F, -depth * 0.5F}, {width * 0.5F, depth * 0.5F}, y, fill);
  // Chevrons across the band, pointing along +Z.
  const int count = std::max(1, static_cast<int>(width / 3.0F));
  // Tying the arm to the depth keeps the chevrons in a shallow band: a depth of 2 gives arms of
  // 0.7, and from about 3.4 upwards they stay at 1.2.
  const float arm = std::min(1.2F, depth * 0.35F);
  for (int i = 0; i < count; ++i) {
    // The width is shared out evenly with a chevron in the middle of each share: 10 m gives three,
    // at about -3.33, 0 and 3.33.
    const float cx =
        -width * 0.5F + width * (static_cast<float>(i) + 0.5F) / static_cast<float>(count);
    FlatStrip(b, {cx - arm, -arm * 0.5F}, {cx, arm * 0.5F}, 0.18F, y + 0.002F, chevron);
    FlatStrip(b, {cx, arm * 0.5F}, {cx + arm, -arm * 0.5F}, 0.18F, y + 0.002F, chevron);
  }
  return b.Build();
}

MeshPtr CheckpointArrow(float size, const glm::vec4& face) {
  MeshBuilder b("CheckpointArrow");
  const float w = size;
  const float head = size * 0.5F;
  const float shaft = size * 0.42F;
  const float y0 = -size * 0.5F;
  const float y1 = size * 0.5F - head;
  const float y2 = size * 0.5F;
  const std::array<glm::vec2, 7> o{{{-shaft * 0.5F, y0},
                                    {shaft * 0.5F, y0},
                                    {shaft * 0.5F, y1},
                                    {w * 0.5F, y1},
                                    {0.0F, y2},
                                    {-w * 0.5F, y1},
                                    {-shaft * 0.5F, y1}}};
  const glm::vec4 rim{0.1F, 0.1F, 0.1F, 1.0F};
  const float t = 0.08F;
  // Faces towards -Z (the driver coming along +Z sees it) and +Z, each counter-clockwise
  // seen from its own side.
  auto p = [&](int i, float z) { return glm::vec3(o[i].x, o[i].y, z); };
  for (const float z : {-t, t}) {
    const bool front = z < 0.0F;
    auto quad = [&](int a, int c, int d, int e) {
      if (front) {
        b.Quad(p(a, z), p(c, z), p(d, z), p(e, z), face);
      } else {
        b.Quad(p(e, z), p(d, z), p(c, z), p(a, z), face);
      }
    };
    // The shaft is one quad and the head one triangle. Corners 2 and 6 lie on the head's base
    // line, so the two parts meet there and fill the outline.
    quad(0, 1, 2, 6);
    if (front) {
      b.Triangle(p(3, z), p(4, z), p(5, z), face);
    } else {
      b.Triangle(p(5, z), p(4, z), p(3, z), face);
    }
  }
  for (int i = 0; i < 7; ++i) {
    // Wraps from the last corner to the first, so the edge strip closes round the board.
    const int j = (i + 1) % 7;
    b.Quad(p(i, -t), p(i, t), p(j, t), p(j, -t), rim);
  }
  // A dark frame round the board so it reads against the sky and the asphalt alike.
  b.Box({0.0F, y0 - 0.1F, 0.0F}, {shaft + 0.2F, 0.2F, 0.2F}, rim);
  return b.Build();
}

MeshPtr StopBoxOutline(glm::vec2 size) {
  MeshBuilder b("StopBoxOutline");
  const glm::vec2 lo = -size * 0.5F;
  const glm::vec2 hi = size * 0.5F;
  constexpr float y = 0.035F;
  constexpr float kLine = 0.25F;
  const glm::vec4 c{1.0F, 1.0F, 1.0F, 1.0F};
  // The side lines run past both ends by a half line width to fill the corners, so the end lines
  // need only span lo.x to hi.x.
  FlatRect(b, {lo.x - kLine, lo.y - kLine}, {lo.x + kLine, hi.y + kLine}, y, c);
  FlatRect(b, {hi.x - kLine, lo.y - kLine}, {hi.x + kLine, hi.y + kLine}, y, c);
  FlatRect(b, {lo.x, lo.y - kLine}, {hi.x, lo.y + kLine}, y, c);
  FlatRect(b, {lo.x, hi.y - kLine}, {hi.x, hi.y + kLine}, y, c);
  // The centre line the parking is judged on, dashed.
  for (float z = lo.y + 0.5F; z < hi.y - 0.5F; z += 1.6F) {
    // Dashes and gaps are 0.8 m each, and the last dash is cut half a metre before the end: in a
    // 14 m box the ninth starts at 6.3 and stops at 6.5 instead of 7.1.
    FlatRect(b, {-0.08F, z}, {0.08F, std::min(z + 0.8F, hi.y - 0.5F)}, y, c);
  }
  for (const float x : {lo.x, hi.x}) {
    for (const float z : {lo.y, hi.y}) {
      b.Box({x, 0.5F, z}, {0.18F, 1.0F, 0.18F}, c);
    }
  }
  return b.Build();
}

MeshPtr ParkedTrailer(float length, const glm::vec4& colour) {
  MeshBuilder b("ParkedTrailer");
  constexpr float kW = 2.5F;
  constexpr float kDeck = 1.3F;
  constexpr float kBody = 2.7F;
  const float h = length * 0.5F;
  // The frame fills 1.0 to 1.3 above the ground, and the body stands on it up to 4.0.
  b.Box({0.0F, kDeck - 0.15F, 0.0F}, {kW - 0.3F, 0.3F, length}, kDark);
  b.Box({0.0F, kDeck + kBody * 0.5F, 0.0F}, {kW, kBody, length - 0.1F}, colour);
  // A white stripe and the school's band along each side.
  for (const float x : {-kW * 0.5F - 0.01F, kW * 0.5F + 0.01F}) {
    b.Box({x, kDeck + 0.5F, 0.0F}, {0.02F, 0.25F, length - 0.6F}, kWhite);
  }
  b.Box({0.0F, kDeck + kBody + 0.02F, 0.0F}, {kW - 0.1F, 0.04F, length - 0.3F},
        glm::vec4(glm::vec3(colour) * 1.1F, 1.0F));
  // Rear doors, axles and wheels, landing legs and the kingpin plate.
  b.Box({0.0F, kDeck + kBody * 0.5F, -h - 0.03F}, {kW - 0.2F, kBody - 0.2F, 0.05F},
        glm::vec4(glm::vec3(colour) * 0.85F, 1.0F));
  // The rear is at -Z, so the axles lie 1.6 and 2.9 m in from it. Wheels of radius 0.5 centred at
  // 0.5 just touch the ground.
  for (const float z : {-h + 1.6F, -h + 2.9F}) {
    for (const float x : {-0.95F, 0.95F}) {
      b.Cylinder({x, 0.5F, z}, {1, 0, 0}, 0.5F, 0.5F, 10, kDark, kSteel);
    }
  }
  for (const float x : {-0.9F, 0.9F}) {
    // The legs are 1.0 tall, reaching from the ground to the underside of the frame; a change to
    // the frame's thickness must be followed here.
    b.Box({x, (kDeck - 0.3F) * 0.5F, h - 3.2F}, {0.14F, kDeck - 0.3F, 0.14F}, kSteel);
    b.Box({x, 0.04F, h - 3.2F}, {0.35F, 0.08F, 0.35F}, kDark);
  }
  b.Box({0.0F, kDeck - 0.32F, h - 1.2F}, {0.9F, 0.05F, 0.9F}, kSteel);
  return b.Build();
}

MeshPtr LoadingDock(glm::vec2 size, float height) {
  MeshBuilder b("LoadingDock");
  b.Box({0.0F, height * 0.5F, size.y * 0.5F}, {size.x, height, size.y}, kConcrete);
  // Black-and-yellow bumper strip along the front face.
  for (float x = -size.x * 0.5F + 0.5F; x < size.x * 0.5F; x += 1.0F) {
    // Adding the full width keeps the value positive, so the remainder test alternates properly
    // across x = 0. On a 10 m dock the first block gives 5 and is dark, the next gives 6 and is
    // yellow.
    const int i = static_cast<int>(std::floor(x + size.x));
    b.Box({x, height - 0.2F, -0.03F}, {1.0F, 0.3F, 0.06F}, i % 2 == 0 ? kYellow : kDark);
  }
  // Rubber buffers where trailers back on.
  for (float x = -size.x * 0.5F + 3.0F; x < size.x * 0.5F - 1.0F; x += 5.0F) {
    for (const float dx : {-1.1F, 1.1F}) {
      // The buffers stick out 0.24 from the front face against the strip's 0.06, so they are the
      // first thing a trailer touches.
      b.Box({x + dx, height - 0.55F, -0.12F}, {0.3F, 0.4F, 0.24F}, kDark);
    }
  }
  // The ramp up at the west end.
  const float rampLen = height * 6.0F;
  const float x0 = -size.x * 0.5F;
  const float slope = std::atan2(height, rampLen);
  const float diag = std::sqrt(rampLen * rampLen + height * height);
  b.Box({x0 - rampLen * 0.5F, height * 0.5F - 0.05F, size.y * 0.5F}, {diag, 0.1F, size.y * 0.8F},
        kConcrete, glm::angleAxis(slope, glm::vec3(0, 0, -1)));
  return b.Build();
}

MeshPtr PracticeRamp(float slope, float top, float width, float height) {
  MeshBuilder b("PracticeRamp");
  constexpr float kThick = 0.2F;
  const float angle = std::atan2(height, slope);
  const float diag = std::sqrt(slope * slope + height * height);
  // The middle of a slope lies half the flat top plus half the run from the centre. With a slope
  // of 6, a top of 4 and a height of 1, that is 5, and diag is about 6.08 to cover the incline.
  const float z0 = top * 0.5F + slope * 0.5F;
  for (const float side : {-1.0F, 1.0F}) {
    // Tilted about X so each slope rises towards the flat top.
    b.Box({0.0F, height * 0.5F - kThick * 0.5F, side * z0}, {width, kThick, diag}, kConcrete,
          glm::angleAxis(side * angle, glm::vec3(1, 0, 0)));
  }
  b.Box({0.0F, height - kThick * 0.5F, 0.0F}, {width, kThick, top}, kConcrete);
  // Fills the space under the top slab only, set in 0.1 m at each side; the slopes stay open
  // underneath.
  b.Box({0.0F, (height - kThick) * 0.5F, 0.0F}, {width - 0.2F, height - kThick, top}, kJoint);
  // Warning stripes along both edges of the top.
  for (const float x : {-width * 0.5F + 0.15F, width * 0.5F - 0.15F}) {
    for (float z = -top * 0.5F; z < top * 0.5F - 0.1F; z += 1.0F) {
      // z + top starts at half the top's length, so the number stays positive and the colours
      // alternate evenly: a 4 m top gives 2, 3, 4 and 5, beginning with yellow.
      const bool yellow = static_cast<int>(std::floor(z + top)) % 2 == 0;
      b.Box({x, height + 0.01F, z + 0.5F}, {0.3F, 0.02F, 1.0F}, yellow ? kYellow : kDark);
    }
  }
  return b.Build();
}

MeshPtr ControlTower(float height) {
  MeshBuilder b("ControlTower");
  const glm::vec4 walls{0.9F, 0.88F, 0.82F, 1.0F};
  const glm::vec4 glass{0.35F, 0.55F, 0.7F, 1.0F};
  const glm::vec4 trim{0.12F, 0.35F, 0.62F, 1.0F};
  // The parts hang from the total height: walls up to height - 2.5, glass from there to height -
  // 0.4, and the roof above. The height must therefore be well over 2.5, and over 4.7 for the 2.2
  // m door to fit within the walls.
  b.Box({0.0F, (height - 2.5F) * 0.5F, 0.0F}, {4.0F, height - 2.5F, 4.0F}, walls);
  b.Box({0.0F, height - 1.4F, 0.0F}, {5.0F, 2.0F, 5.0F}, glass);
  b.Box({0.0F, height - 0.2F, 0.0F}, {5.6F, 0.4F, 5.6F}, trim);
  b.Box({0.0F, height - 2.5F, 0.0F}, {5.4F, 0.2F, 5.4F}, trim);
  // Door and a striped band on the block.
  b.Box({0.0F, 1.1F, -2.02F}, {1.1F, 2.2F, 0.05F}, trim);
  // Slightly wider than the walls, so the band stands 0.025 proud and does not share their faces.
  b.Box({0.0F, height * 0.35F, 0.0F}, {4.05F, 0.3F, 4.05F}, trim);
  return b.Build();
}

}  // namespace bv::assets
