#include "vehicle/cloth_grid.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace bv {

namespace {

// A flag's motion reads smoothly at 30 steps a second, and half the steps are half the cost.
constexpr float kSubStep = 1.0F / 30.0F;
constexpr float kLongestGap = 0.1F;
constexpr int kPasses = 2;
// Cloth gives easily to shear: that is what lets a flag droop from its pole in still air.
// Stiff diagonals would hold it out flat like a board.
constexpr float kShear = 0.08F;
// Share of velocity lost per sub-step: enough to settle a snap in about a second.
constexpr float kDamping = 0.02F;
// How strongly the air pushes the cloth along its normal, and drags it along its surface.
constexpr float kPressure = 1.6F;
constexpr float kDrag = 0.35F;
// Drag grows with the square of the air's speed: what holds a flag out level at speed.
constexpr float kSpeedDrag = 0.03F;
// The flutter: a ripple running from the pole to the free edge, stronger in a stronger wind.
constexpr float kRippleSpeed = 11.0F;       // radians per second
constexpr float kRippleWavelength = 0.55F;  // metres along the cloth
constexpr float kRippleStrength = 0.9F;     // m/s² per m/s of wind

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

ClothGrid::ClothGrid(int columns, int rows, float width, float height)
    : columns_(std::max(columns, 2)),
      rows_(std::max(rows, 2)),
      width_(std::max(width, 0.01F)),
      height_(std::max(height, 0.01F)),
      dx_(width_ / static_cast<float>(columns_ - 1)),
      dy_(height_ / static_cast<float>(rows_ - 1)) {
  // The springs, listed once: structural along rows and columns, soft shear on both
  // diagonals. Column 0 is held to the pole and takes no share of a correction.
  const float diagonal = std::sqrt(dx_ * dx_ + dy_ * dy_);
  auto link = [this](int ca, int ra, int cb, int rb, float rest, float stiffness) {
    const float shareA = ca == 0 ? 0.0F : (cb == 0 ? 1.0F : 0.5F);
    const float shareB = cb == 0 ? 0.0F : (ca == 0 ? 1.0F : 0.5F);
    links_.push_back({Index(ca, ra), Index(cb, rb), rest, stiffness, shareA, shareB});
  };
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      if (c + 1 < columns_) {
        link(c, r, c + 1, r, dx_, 1.0F);
      }
      if (r + 1 < rows_) {
        link(c, r, c, r + 1, dy_, 1.0F);
      }
      if (c + 1 < columns_ && r + 1 < rows_) {
        link(c, r, c + 1, r + 1, diagonal, kShear);
        link(c + 1, r, c, r + 1, diagonal, kShear);
      }
    }
  }
  Reset();
}

glm::vec3 ClothGrid::RestPosition(int column, int row) const {
  return {0.0F, height_ - static_cast<float>(row) * dy_, -static_cast<float>(column) * dx_};
}

void ClothGrid::Reset() {
  positions_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      positions_[Index(c, r)] = RestPosition(c, r);
    }
  }
  previous_ = positions_;
  pending_ = 0.0F;
}

glm::vec3 ClothGrid::Normal(int column, int row) const {
  const int c0 = std::max(column - 1, 0);
  const int c1 = std::min(column + 1, columns_ - 1);
  const int r0 = std::max(row - 1, 0);
  const int r1 = std::min(row + 1, rows_ - 1);
  const glm::vec3 along = Position(c1, row) - Position(c0, row);
  const glm::vec3 down = Position(column, r1) - Position(column, r0);
  const glm::vec3 n = glm::cross(down, along);
  const float length = glm::length(n);
  return length > 1e-6F ? n / length : glm::vec3(1.0F, 0.0F, 0.0F);
}

float ClothGrid::MaxDisplacement() const {
  float most = 0.0F;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      most = std::max(most, glm::length(positions_[Index(c, r)] - RestPosition(c, r)));
    }
  }
  return most;
}

int ClothGrid::Step(float seconds, const glm::vec3& wind, const glm::vec3& gravity) {
  if (!(seconds > 0.0F) || !Finite(wind) || !Finite(gravity)) {
    return 0;
  }
  int taken = 0;
  pending_ = std::min(pending_ + std::min(seconds, kLongestGap), kLongestGap);
  while (pending_ >= kSubStep) {
    pending_ -= kSubStep;
    SubStep(kSubStep, wind, gravity);
    ++taken;
  }
  for (const glm::vec3& p : positions_) {
    if (!Finite(p)) {
      Reset();
      return taken;
    }
  }
  return taken;
}

void ClothGrid::SubStep(float dt, const glm::vec3& wind, const glm::vec3& gravity) {
  time_ += dt;
  ++substeps_;
  const float windSpeed = glm::length(wind);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 1; c < columns_; ++c) {
      const std::size_t i = Index(c, r);
      glm::vec3& p = positions_[i];
      const glm::vec3 velocity = (p - previous_[i]) / dt;
      const glm::vec3 n = Normal(c, r);
      const glm::vec3 air = wind - velocity;
      glm::vec3 accel = gravity + kPressure * glm::dot(air, n) * n +
                        (kDrag + kSpeedDrag * glm::length(air)) * air;
      // The free part flutters more than the part near the pole.
      const float fromPole = static_cast<float>(c) * dx_;
      const float phase = time_ * kRippleSpeed - fromPole / kRippleWavelength * 6.2831853F +
                          static_cast<float>(r) * 0.35F;
      accel += n * (std::sin(phase) * kRippleStrength * windSpeed * (fromPole / width_));
      const glm::vec3 next = p + (p - previous_[i]) * (1.0F - kDamping) + accel * dt * dt;
      previous_[i] = p;
      p = next;
    }
  }
  for (int pass = 0; pass < kPasses; ++pass) {
    Satisfy();
  }
}

void ClothGrid::Satisfy() {
  for (const Link& link : links_) {
    glm::vec3& pa = positions_[link.a];
    glm::vec3& pb = positions_[link.b];
    const glm::vec3 d = pb - pa;
    // Near its rest length a spring's correction (length - rest) / length is, to first
    // order, 1 - 2 rest² / (length² + rest²): no square root, and it is what keeps the cloth
    // cheap on a phone. Far stretches are under-corrected and settle over the next passes and
    // steps; the reach bound below holds whatever happens.
    const float rest2 = link.rest * link.rest;
    const float share = 1.0F - 2.0F * rest2 / (glm::dot(d, d) + rest2);
    const glm::vec3 fix = d * (link.stiffness * share);
    pa += fix * link.shareA;
    pb -= fix * link.shareB;
  }
  // No particle strays farther from its row's pinned point than the cloth is long: a hard
  // bound whatever the springs did.
  for (int r = 0; r < rows_; ++r) {
    const glm::vec3 pin = RestPosition(0, r);
    for (int c = 1; c < columns_; ++c) {
      glm::vec3& p = positions_[Index(c, r)];
      const float reach = static_cast<float>(c) * dx_;
      const glm::vec3 d = p - pin;
      const float length = glm::length(d);
      if (length > reach) {
        p = pin + d * (reach / length);
      }
    }
    positions_[Index(0, r)] = pin;
  }
}

}  // namespace bv
