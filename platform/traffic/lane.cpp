#include "platform/traffic/lane.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace bv {

namespace {

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.0F;
  const float l = glm::length(v);
  return l > 1e-6F ? v / l : glm::vec3(0, 0, 1);
}

glm::vec3 RightOf(const glm::vec3& t) {
  return {t.z, 0.0F, -t.x};
}

}  // namespace

Lane::Lane(std::vector<glm::vec3> points, bool closed)
    : points_(std::move(points)), closed_(closed) {
  if (points_.size() < 2) {
    closed_ = false;
    return;
  }
  if (closed_) {
    points_.push_back(points_.front());
  }
  cumulative_.assign(points_.size(), 0.0F);
  for (std::size_t i = 1; i < points_.size(); ++i) {
    cumulative_[i] = cumulative_[i - 1] + glm::length(points_[i] - points_[i - 1]);
  }
  length_ = cumulative_.back();
}

float Lane::Wrap(float s) const {
  if (length_ <= 0.0F || !std::isfinite(s)) {
    return 0.0F;
  }
  if (closed_) {
    s = std::fmod(s, length_);
    return s < 0.0F ? s + length_ : s;
  }
  return std::clamp(s, 0.0F, length_);
}

int Lane::SegmentAt(float s) const {
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), s);
  const int i = static_cast<int>(it - cumulative_.begin()) - 1;
  return std::clamp(i, 0, static_cast<int>(points_.size()) - 2);
}

glm::vec3 Lane::PointAt(float s) const {
  if (empty()) {
    return points_.empty() ? glm::vec3(0.0F) : points_.front();
  }
  s = Wrap(s);
  const int i = SegmentAt(s);
  const float seg = cumulative_[i + 1] - cumulative_[i];
  const float t = seg > 1e-6F ? (s - cumulative_[i]) / seg : 0.0F;
  return points_[i] + (points_[i + 1] - points_[i]) * t;
}

glm::vec3 Lane::DirectionAt(float s) const {
  if (empty()) {
    return {0, 0, 1};
  }
  const int i = SegmentAt(Wrap(s));
  return Flat(points_[i + 1] - points_[i]);
}

float Lane::Project(const glm::vec3& p, float hint) const {
  if (empty()) {
    return 0.0F;
  }
  const int segments = static_cast<int>(points_.size()) - 1;
  int first = 0;
  int last = segments - 1;
  if (hint >= 0.0F) {
    const int h = SegmentAt(Wrap(hint));
    first = h - 2;
    last = h + 2;
  }
  float best = 1e30F;
  float bestS = 0.0F;
  for (int k = first; k <= last; ++k) {
    int i = k;
    if (closed_) {
      i = ((k % segments) + segments) % segments;
    } else if (k < 0 || k >= segments) {
      continue;
    }
    const glm::vec3 a = points_[i];
    const glm::vec3 ab = points_[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-9F ? std::clamp(glm::dot(p - a, ab) / len2, 0.0F, 1.0F) : 0.0F;
    const glm::vec3 q = a + ab * t;
    const float d = glm::dot(p - q, p - q);
    if (d < best) {
      best = d;
      bestS = cumulative_[i] + std::sqrt(len2) * t;
    }
  }
  return bestS;
}

float Lane::TurnAhead(float s, float ahead) const {
  const glm::vec3 here = DirectionAt(s);
  float worst = 0.0F;
  for (float d = 5.0F; d <= ahead; d += 5.0F) {
    if (!closed_ && s + d > length_) {
      break;
    }
    const float c = std::clamp(glm::dot(here, DirectionAt(s + d)), -1.0F, 1.0F);
    worst = std::max(worst, std::acos(c));
  }
  return worst;
}

std::vector<glm::vec3> OffsetPolyline(const std::vector<glm::vec3>& points, bool closed,
                                      float offset) {
  const std::size_t n = points.size();
  std::vector<glm::vec3> out;
  if (n < 2) {
    return points;
  }
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const bool hasPrev = i > 0 || closed;
    const bool hasNext = i + 1 < n || closed;
    glm::vec3 dir(0.0F);
    if (hasPrev) {
      dir += Flat(points[i] - points[(i + n - 1) % n]);
    }
    if (hasNext) {
      dir += Flat(points[(i + 1) % n] - points[i]);
    }
    const glm::vec3 t = Flat(dir);
    // Keep the lane width through a corner: the mitre grows as the corner sharpens.
    float scale = 1.0F;
    if (hasPrev && hasNext) {
      const glm::vec3 seg = Flat(points[(i + 1) % n] - points[i]);
      scale = 1.0F / std::max(0.3F, glm::dot(t, seg));
    }
    out.push_back(points[i] + RightOf(t) * offset * scale);
  }
  return out;
}

}  // namespace bv

namespace bv {

void Lane::MarkJunctions(const std::vector<TrafficJunction>& junctions) {
  boxes_.clear();
  if (empty() || junctions.empty()) {
    return;
  }
  auto inside = [&junctions](const glm::vec3& p) {
    for (const TrafficJunction& j : junctions) {
      const float r = std::isfinite(j.radius) ? std::max(0.0F, j.radius) : 0.0F;
      const float dx = p.x - j.centre.x;
      const float dz = p.z - j.centre.z;
      if (dx * dx + dz * dz < r * r) {
        return true;
      }
    }
    return false;
  };
  // Half-metre samples: boxes are tens of metres across.
  constexpr float kSample = 0.5F;
  bool in = false;
  float enter = 0.0F;
  for (float s = 0.0F;; s = std::min(length_, s + kSample)) {
    const bool now = inside(PointAt(s));
    if (now && !in) {
      enter = s;
    } else if (!now && in) {
      boxes_.push_back({enter, s});
    }
    in = now;
    if (s >= length_) {
      break;
    }
  }
  if (in) {
    boxes_.push_back({enter, length_});
  }
  // On a loop, a box across the start is one box: from its entry near the end round to its
  // exit after the start.
  if (closed_ && boxes_.size() >= 2 && boxes_.front().enter <= 0.0F &&
      boxes_.back().exit >= length_) {
    boxes_.back().exit = length_ + boxes_.front().exit;
    boxes_.erase(boxes_.begin());
  }
  TakeInTurnsBeforeBoxes();
}

void Lane::TakeInTurnsBeforeBoxes() {
  // Where a lane turns through a junction on a wide arc, the turn starts before the box's
  // edge: a vehicle waiting at that edge would already stand angled across the road, its
  // nose in the path of traffic going straight over. The box starts where the lane still
  // runs straight, a little before the turn.
  constexpr float kStepBack = 0.5F;         // m
  constexpr float kWindow = 6.0F;           // m, over which the heading change is measured
  constexpr float kTurning = 1.0F / 45.0F;  // rad per m: tighter than a 45 m radius
  constexpr float kMaxLeadIn = 25.0F;       // m
  auto turning = [this](float s) {
    const float c = std::clamp(
        glm::dot(DirectionAt(s - kWindow * 0.5F), DirectionAt(s + kWindow * 0.5F)), -1.0F, 1.0F);
    return std::acos(c) > kTurning * kWindow;
  };
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    Box& b = boxes_[i];
    // Never back into the box before it, nor past the start of an open lane.
    float limit = closed_ ? b.enter - kMaxLeadIn : std::max(0.0F, b.enter - kMaxLeadIn);
    if (i > 0) {
      limit = std::max(limit, boxes_[i - 1].exit);
    } else if (closed_ && boxes_.size() > 1) {
      limit = std::max(limit, boxes_.back().exit - length_);
    }
    float enter = b.enter;
    if (!turning(enter)) {
      continue;
    }
    while (enter - kStepBack >= limit && turning(enter - kStepBack)) {
      enter -= kStepBack;
    }
    // The window reaches half its width into the turn: step back out of it.
    b.enter = std::max(limit, enter - kWindow * 0.5F);
  }
}

std::optional<Lane::Box> Lane::JunctionAhead(float s, float ahead) const {
  if (boxes_.empty() || !std::isfinite(s) || !std::isfinite(ahead)) {
    return std::nullopt;
  }
  const float from = closed_ ? Wrap(s) : s;
  // On a loop the boxes repeat every lap; one lap back and one on cover every case.
  const int laps = closed_ ? 1 : 0;
  std::optional<Box> best;
  for (int lap = -laps; lap <= laps; ++lap) {
    const float shift = static_cast<float>(lap) * length_;
    for (const Box& b : boxes_) {
      const Box rel{b.enter + shift - from, b.exit + shift - from};
      if (rel.exit > 0.0F && rel.enter < ahead && (!best || rel.enter < best->enter)) {
        best = rel;
      }
    }
  }
  return best;
}

}  // namespace bv
