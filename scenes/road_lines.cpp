/*
 * Turns road control points into dense polylines and works on them. Sample makes a curved line,
 * Append chains lines into one without doubled points, and FilletJoints rounds the corners at
 * given indices of such a line; Length and PointAlong measure along it. The functions keep no
 * state. Distances along a line are three-dimensional, while corners are worked out on the ground
 * plane and height is blended in afterwards.
 */
#include "scenes/road_lines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace bv::road_lines {

float Horizontal(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
}

namespace {

glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                     const glm::vec3& p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5F * ((2.0F * p1) + (-p0 + p2) * t + (2.0F * p0 - 5.0F * p1 + 4.0F * p2 - p3) * t2 +
                 (-p0 + 3.0F * p1 - 3.0F * p2 + p3) * t3);
}

}  // namespace

// Each pair of knots is one Catmull-Rom span, which passes exactly through both, so every knot
// stays in the result. The knots must not be empty and the spacing must be above zero; a single
// knot gives just that point.
std::vector<glm::vec3> Sample(const std::vector<glm::vec3>& knots, float spacing) {
  std::vector<glm::vec3> pts{knots.front()};
  const std::size_t n = knots.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const glm::vec3& p1 = knots[i];
    const glm::vec3& p2 = knots[i + 1];
    // The missing outer neighbour is mirrored through the end knot, which makes the tangent there
    // p2 - p1, straight along the chord.
    const glm::vec3 p0 = i == 0 ? p1 - (p2 - p1) : knots[i - 1];
    const glm::vec3 p3 = i + 2 < n ? knots[i + 2] : p2 + (p2 - p1);
    // The 1.15 allows for the curve being longer than its chord: 10 m at a spacing of 2 m gives
    // 11.5 / 2, rounded up to 6 steps.
    const int steps =
        std::max(1, static_cast<int>(std::ceil(glm::length(p2 - p1) * 1.15F / spacing)));
    for (int s = 1; s <= steps; ++s) {
      pts.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / static_cast<float>(steps)));
    }
  }
  return pts;
}

float Length(const std::vector<glm::vec3>& p) {
  float total = 0.0F;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    total += glm::length(p[i + 1] - p[i]);
  }
  return total;
}

glm::vec3 PointAlong(const std::vector<glm::vec3>& p, float distance, std::size_t& segment) {
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const float len = glm::length(p[i + 1] - p[i]);
    // The last segment takes whatever distance is left and the clamp stops at its end; a negative
    // distance stops at the first point.
    if (distance <= len || i + 2 == p.size()) {
      segment = i;
      return p[i] + (p[i + 1] - p[i]) * std::clamp(distance / std::max(len, 1e-6F), 0.0F, 1.0F);
    }
    distance -= len;
  }
  // Reached with a single point, which has no segment; p must not be empty.
  segment = 0;
  return p.front();
}

void Append(std::vector<glm::vec3>& out, const std::vector<glm::vec3>& part) {
  for (const glm::vec3& q : part) {
    // The comparison is with the last point kept, so a run of tiny steps still adds a point once
    // it is over 1 cm away.
    if (out.empty() || glm::length(out.back() - q) > 0.01F) {
      out.push_back(q);
    }
  }
}

void FilletJoints(std::vector<glm::vec3>& pts, const std::vector<std::size_t>& joints, float radius,
                  float spacing) {
  // From the last joint back, so the indices of the earlier ones stay valid.
  for (auto it = joints.rbegin(); it != joints.rend(); ++it) {
    const std::size_t j = *it;
    if (j == 0 || j + 1 >= pts.size()) {
      continue;
    }
    const glm::vec3 corner = pts[j];
    const glm::vec2 c{corner.x, corner.z};
    const glm::vec2 in = glm::normalize(c - glm::vec2(pts[j - 1].x, pts[j - 1].z));
    const glm::vec2 out = glm::normalize(glm::vec2(pts[j + 1].x, pts[j + 1].z) - c);
    const float turn = std::acos(std::clamp(glm::dot(in, out), -1.0F, 1.0F));
    // Below about 6 degrees the line is nearly straight, and near a full reversal tan(turn / 2)
    // grows without bound.
    if (turn < 0.1F || turn > 3.0F) {
      continue;
    }
    // Room along each side: up to the neighbouring joint or the end, whichever is nearer.
    float roomIn = 0.0F;
    for (std::size_t k = j; k > 0; --k) {
      roomIn += Horizontal(pts[k], pts[k - 1]);
    }
    float roomOut = 0.0F;
    for (std::size_t k = j; k + 1 < pts.size(); ++k) {
      roomOut += Horizontal(pts[k], pts[k + 1]);
    }
    // A 90 degree turn with a radius of 10 m uses up 10 m of each side. If 0.4 of the shorter room
    // is only 6 m, the tangent becomes 6 and r below shrinks to 6 too.
    const float tangent = std::min({radius * std::tan(turn * 0.5F), roomIn * 0.4F, roomOut * 0.4F});
    // The points where the arc meets the line, and the indices just outside the arc.
    std::size_t a = j;
    float left = tangent;
    // The 0.4 cap keeps the tangent short of the line's ends, so this walk stops with a at 1 or
    // more and the one below stops before the last point; pts[a - 1] and pts[b + 1] therefore
    // exist.
    while (a > 0 && Horizontal(pts[a], pts[a - 1]) < left) {
      left -= Horizontal(pts[a], pts[a - 1]);
      --a;
    }
    const glm::vec3 start =
        pts[a] + (pts[a - 1] - pts[a]) * (left / std::max(Horizontal(pts[a], pts[a - 1]), 1e-4F));
    std::size_t b = j;
    left = tangent;
    while (b + 1 < pts.size() && Horizontal(pts[b], pts[b + 1]) < left) {
      left -= Horizontal(pts[b], pts[b + 1]);
      ++b;
    }
    const glm::vec3 end =
        pts[b] + (pts[b + 1] - pts[b]) * (left / std::max(Horizontal(pts[b], pts[b + 1]), 1e-4F));
    const float r = tangent / std::tan(turn * 0.5F);
    const glm::vec2 inDir = glm::normalize(glm::vec2(corner.x - start.x, corner.z - start.z));
    // The sign tells which way the line turns. The side of the centre and the direction of the
    // sweep both follow it and must agree, or the arc would leave the line.
    const float cross = inDir.x * out.y - inDir.y * out.x;
    const glm::vec2 normal =
        cross > 0.0F ? glm::vec2(-inDir.y, inDir.x) : glm::vec2(inDir.y, -inDir.x);
    const glm::vec2 centre = glm::vec2(start.x, start.z) + normal * r;
    const glm::vec2 from = glm::vec2(start.x, start.z) - centre;
    const int steps = std::max(2, static_cast<int>(std::ceil(r * turn / spacing)));
    const float sweep = (cross > 0.0F ? 1.0F : -1.0F) * turn;
    auto onCircle = [&](float angle) {
      return centre + glm::vec2(from.x * std::cos(angle) - from.y * std::sin(angle),
                                from.x * std::sin(angle) + from.y * std::cos(angle));
    };
    // The road beyond may bend a little, so the arc's far end is drawn onto it gradually.
    const glm::vec2 miss = glm::vec2(end.x, end.z) - onCircle(sweep);
    std::vector<glm::vec3> arc;
    for (int s = 0; s <= steps; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      // Squaring t leaves the arc's direction at the start unchanged and still lands exactly on
      // end at t = 1.
      const glm::vec2 q = onCircle(sweep * t) + miss * (t * t);
      arc.emplace_back(q.x, start.y + (end.y - start.y) * t, q.y);
    }
    // pts[a .. b] lie between the arc's ends (a is the last point before it, b the last
    // inside it): keep pts[0 .. a-1], then the arc, then pts[b+1 ..].
    std::vector<glm::vec3> joined(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(a));
    joined.insert(joined.end(), arc.begin(), arc.end());
    joined.insert(joined.end(), pts.begin() + static_cast<std::ptrdiff_t>(b) + 1, pts.end());
    pts = std::move(joined);
  }
}

}  // namespace bv::road_lines
