/*
 * Turns a line of road points into a mesh of asphalt, centre dashes, kerbs, rails and posts, and
 * builds sign meshes. A piece first drops repeated points, then works out a level sideways vector
 * and the distance from the road's start for each point left, and finally walks the segments,
 * adding the parts from those two values. Since both take the rest of the road into account,
 * pieces built separately meet at their edges and carry their patterns on across the joint.
 */
#include "platform/render/road_mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/mesh_builder.h"

namespace bv {

namespace {

// The nearest point of `road` from index `i` stepping by `step` that lies apart from `from`.
const glm::vec3* Neighbour(const std::vector<glm::vec3>& road, std::size_t i, int step,
                           const glm::vec3& from) {
  // The index is signed so that stepping back from 0 gives -1 and ends the loop. The result points
  // into `road`, or is null when no distinct point is left on that side.
  for (auto k = static_cast<std::ptrdiff_t>(i) + step;
       k >= 0 && k < static_cast<std::ptrdiff_t>(road.size()); k += step) {
    const glm::vec3& p = road[static_cast<std::size_t>(k)];
    if (glm::length(p - from) > 1e-3F) {
      return &p;
    }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Mesh> BuildRoadMesh(const std::vector<glm::vec3>& points, const RoadStyle& style) {
  return points.empty() ? MeshBuilder("Road").Build()
                        : BuildRoadPiece(points, 0, points.size() - 1, style);
}

// Builds the stretch from point `first` to point `last`, both included, so neighbouring pieces
// must share an end point. Fewer than two distinct points give an empty mesh.
std::shared_ptr<Mesh> BuildRoadPiece(const std::vector<glm::vec3>& road, std::size_t first,
                                     std::size_t last, const RoadStyle& style) {
  MeshBuilder b("Road");
  // For an empty road size() - 1 wraps to a huge value; the loop's own test against road.size()
  // then stops it.
  last = std::min(last, road.size() - 1);
  std::vector<glm::vec3> pts;
  for (std::size_t i = first; i <= last && i < road.size(); ++i) {
    // Points within a millimetre of the last one kept are dropped: a segment without length has no
    // direction and would divide by zero below.
    if (pts.empty() || glm::length(road[i] - pts.back()) > 1e-3F) {
      pts.push_back(road[i]);
    }
  }
  if (pts.size() < 2) {
    return b.Build();
  }
  const std::size_t n = pts.size();
  // The ends face as the whole road does there, so neighbouring pieces share their edges.
  const glm::vec3* before = Neighbour(road, first, -1, pts.front());
  const glm::vec3* after = Neighbour(road, last, 1, pts.back());
  // Right vector at each point: average of the neighbouring segment directions.
  std::vector<glm::vec3> right(n);
  std::vector<float> along(n, 0.0F);
  // Starts at the distance already covered: with points at 0, 10 and 25 m, a piece with `first` =
  // 2 starts at 25. Starting at 0 would make dashes, stripes and posts jump at each joint.
  for (std::size_t i = 0; i + 1 <= first && i + 1 < road.size(); ++i) {
    along[0] += glm::length(road[i + 1] - road[i]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    // The direction runs from the previous point to the next. At an open end of the road the point
    // itself stands in, leaving the direction of the single segment there.
    const glm::vec3 a = i > 0 ? pts[i - 1] : (before != nullptr ? *before : pts[0]);
    const glm::vec3 c = i + 1 < n ? pts[i + 1] : (after != nullptr ? *after : pts[n - 1]);
    glm::vec3 fwd = c - a;
    // Dropping the height keeps the road level from side to side on slopes. If nothing is left, as
    // on a vertical step, +Z is used.
    fwd.y = 0.0F;
    fwd = glm::length(fwd) > 1e-6F ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
    // A quarter turn in the ground plane: forward +Z gives +X.
    right[i] = glm::vec3(fwd.z, 0.0F, -fwd.x);
    if (i > 0) {
      along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    }
  }
  const glm::vec3 up{0.0F, 1.0F, 0.0F};
  const float half = style.width * 0.5F;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const glm::vec3 l0 = pts[i] - right[i] * half;
    const glm::vec3 r0 = pts[i] + right[i] * half;
    const glm::vec3 l1 = pts[i + 1] - right[i + 1] * half;
    const glm::vec3 r1 = pts[i + 1] + right[i + 1] * half;
    // This corner order makes the surface face up.
    b.Quad(l0, l1, r1, r0, style.asphalt);
    if (style.lineWidth > 0.0F) {
      // Dashes: draw the parts of this segment that fall on the "on" half of each period.
      const float period = std::max(style.dashLength * 2.0F, 0.1F);
      const float s0 = along[i];
      const float s1 = along[i + 1];
      // Starts at the period boundary at or before the segment. With dashes of 3 m and a segment
      // from 4 to 13 m, the starts are 0, 6 and 12: the first dash ended before the segment, the
      // second covers 6 to 9 and the third is cut at 13, its rest falling to the next segment.
      for (float start = std::floor(s0 / period) * period; start < s1; start += period) {
        const float a = std::max(start, s0);
        const float e = std::min(start + style.dashLength, s1);
        if (e <= a)
          continue;
        const float ta = (a - s0) / (s1 - s0);
        const float te = (e - s0) / (s1 - s0);
        // The 2 cm lift keeps the line from flickering against the asphalt in the same plane.
        const glm::vec3 pa = pts[i] + (pts[i + 1] - pts[i]) * ta + up * 0.02F;
        const glm::vec3 pe = pts[i] + (pts[i + 1] - pts[i]) * te + up * 0.02F;
        const glm::vec3 w = right[i] * (style.lineWidth * 0.5F);
        b.Quad(pa - w, pe - w, pe + w, pa + w, style.line);
      }
    }
    if (style.kerbWidth > 0.0F) {
      // Stripes of kerbSegment metres, cut at their own boundaries within the segment.
      const float seg = std::max(style.kerbSegment, 0.1F);
      const float s0 = along[i];
      const float s1 = along[i + 1];
      for (float start = std::floor(s0 / seg) * seg; start < s1; start += seg) {
        const float a = std::max(start, s0);
        const float e = std::min(start + seg, s1);
        if (e <= a)
          continue;
        const float ta = (a - s0) / (s1 - s0);
        const float te = (e - s0) / (s1 - s0);
        // Rounds to the nearest stripe number, so a small float error in start / seg cannot swap
        // the colours. With 2 m stripes, a segment from 5 to 9 m gets 5-6 in kerbA, 6-8 in kerbB
        // and 8-9 in kerbA.
        const bool stripe = static_cast<long>(std::floor(start / seg + 0.5F)) % 2 == 0;
        const glm::vec4 colour = stripe ? style.kerbA : style.kerbB;
        const glm::vec3 pa = pts[i] + (pts[i + 1] - pts[i]) * ta;
        const glm::vec3 pe = pts[i] + (pts[i + 1] - pts[i]) * te;
        // Blends the sideways vectors of both ends, so the kerb turns with the bend and meets the
        // next segment's kerb at the shared point.
        const glm::vec3 ra = glm::normalize(right[i] + (right[i + 1] - right[i]) * ta);
        const glm::vec3 re = glm::normalize(right[i] + (right[i + 1] - right[i]) * te);
        for (float side : {-1.0F, 1.0F}) {
          const glm::vec3 in0 = pa + ra * (side * half);
          const glm::vec3 in1 = pe + re * (side * half);
          const glm::vec3 out0 = in0 + ra * (side * style.kerbWidth);
          const glm::vec3 out1 = in1 + re * (side * style.kerbWidth);
          const glm::vec3 h = up * style.kerbHeight;
          // The two sides mirror each other, so the corner order is reversed to keep the top
          // facing up and the wall facing the road. Only these two faces are built.
          if (side > 0.0F) {
            b.Quad(in0 + h, in1 + h, out1 + h, out0 + h, colour);
            b.Quad(in0, in1, in1 + h, in0 + h, colour);
          } else {
            b.Quad(out0 + h, out1 + h, in1 + h, in0 + h, colour);
            b.Quad(in0 + h, in1 + h, in1, in0, colour);
          }
        }
      }
    }
    for (float side : {-1.0F, 1.0F}) {
      if ((side < 0.0F && !style.railLeft) || (side > 0.0F && !style.railRight))
        continue;
      // Rails stand 0.4 m outside the kerb: a road 8 m wide with 0.5 m kerbs has them 4.9 m from
      // its centre line.
      const float offset = half + style.kerbWidth + 0.4F;
      const glm::vec3 a = pts[i] + right[i] * (side * offset);
      const glm::vec3 c = pts[i + 1] + right[i + 1] * (side * offset);
      const glm::vec3 lo = up * (style.railHeight - 0.15F);
      const glm::vec3 hi = up * (style.railHeight + 0.15F);
      // The band faces both ways so it reads from the road and from the valley.
      b.Quad(a + lo, c + lo, c + hi, a + hi, style.rail);
      b.Quad(a + hi, c + hi, c + lo, a + lo, style.rail);
      const float spacing = std::max(style.postSpacing, 0.5F);
      // Posts stand at multiples of the spacing from the road's start: every 4 m, a segment from 6
      // to 14 m gets them at 8 and 12. The end is excluded, so a post on a joint is left to the
      // next segment and not built twice.
      for (float s = std::ceil(along[i] / spacing) * spacing; s < along[i + 1]; s += spacing) {
        const float t = (s - along[i]) / (along[i + 1] - along[i]);
        const glm::vec3 p = a + (c - a) * t;
        // Reaches from 5 cm below the road point to 5 cm above railHeight.
        b.Box(p + up * (style.railHeight * 0.5F), {0.12F, style.railHeight + 0.1F, 0.12F},
              style.post);
      }
    }
  }
  return b.Build();
}

// The origin is at the foot of the post and the board stands on top of it, facing -Z. Only the
// sign of `arrowDirection` counts: positive points to +X, negative to -X, and 0 leaves the board
// blank.
MeshPtr BuildSignMesh(float height, glm::vec2 boardSize, const glm::vec4& board,
                      const glm::vec4& arrow, int arrowDirection) {
  MeshBuilder b("Sign");
  b.Box({0.0F, height * 0.5F, 0.05F}, {0.1F, height, 0.1F}, {0.4F, 0.4F, 0.42F, 1.0F});
  const glm::vec3 c{0.0F, height + boardSize.y * 0.5F, 0.0F};
  b.Box(c, {boardSize.x, boardSize.y, 0.06F}, board);
  if (arrowDirection != 0) {
    const float s = static_cast<float>(arrowDirection > 0 ? 1 : -1);
    const float w = boardSize.x * 0.35F;
    const float h = boardSize.y * 0.3F;
    // The board's front lies at -0.03, so the arrow floats 5 mm before it and is not hidden in its
    // surface.
    const float z = -0.035F;
    // Shaft and head, on the front (-Z) face, wound to face -Z.
    const glm::vec3 a = c + glm::vec3(-w * s, -h * 0.3F, z);
    // On a board 2 m wide w is 0.7: the shaft runs from -0.7 to 0.14 and the head from there to
    // 0.7, mirrored for the other direction.
    const glm::vec3 bb = c + glm::vec3(w * 0.2F * s, -h * 0.3F, z);
    const glm::vec3 cc = c + glm::vec3(w * 0.2F * s, h * 0.3F, z);
    const glm::vec3 d = c + glm::vec3(-w * s, h * 0.3F, z);
    // Mirroring in x reverses the winding, so each direction needs its own corner order to stay
    // visible from the front.
    if (s > 0.0F) {
      b.Quad(a, d, cc, bb, arrow);
      b.Triangle(c + glm::vec3(w * 0.2F, -h, z), c + glm::vec3(w * 0.2F, h, z),
                 c + glm::vec3(w, 0.0F, z), arrow);
    } else {
      b.Quad(a, bb, cc, d, arrow);
      b.Triangle(c + glm::vec3(-w * 0.2F, -h, z), c + glm::vec3(-w, 0.0F, z),
                 c + glm::vec3(-w * 0.2F, h, z), arrow);
    }
  }
  return b.Build();
}

}  // namespace bv
