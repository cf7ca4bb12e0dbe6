#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace bv {

/// A small cloth of `columns` x `rows` particles joined by springs to its neighbours
/// (structural and shear), integrated with position Verlet and a few constraint passes.
/// Column 0 is held to the pole. Positions are in the cloth's own frame (metres): the pole
/// along +y at x = z = 0, the cloth resting towards -z. Bounded by construction: after every
/// step no particle is farther from its pinned column than the cloth's length, and a step
/// that produces a non-finite value resets the cloth to rest.
class ClothGrid {
 public:
  /// `width` along the cloth (metres, away from the pole) and `height` up the pole.
  ClothGrid(int columns, int rows, float width, float height);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  float width() const { return width_; }
  float height() const { return height_; }

  /// Advances by `seconds` in fixed sub-steps of 1/30 s (the remainder waits for the next
  /// call; a long gap is capped at 0.1 s) with `wind` the air's velocity relative to the cloth
  /// (m/s, cloth frame) and `gravity` (m/s², cloth frame; a tilted truck tilts it). Returns the
  /// sub-steps taken (0: nothing moved).
  int Step(float seconds, const glm::vec3& wind,
           const glm::vec3& gravity = glm::vec3(0.0F, -9.81F, 0.0F));

  /// Back to hanging flat at rest.
  void Reset();

  const glm::vec3& Position(int column, int row) const { return positions_[Index(column, row)]; }
  const std::vector<glm::vec3>& positions() const { return positions_; }
  /// Surface normal at a particle (unit; towards +x at rest).
  glm::vec3 Normal(int column, int row) const;
  /// The farthest any particle is from where it hangs at rest, metres.
  float MaxDisplacement() const;
  /// Sub-steps taken since construction (for benchmarks and tests).
  std::size_t substeps() const { return substeps_; }

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }
  glm::vec3 RestPosition(int column, int row) const;
  void SubStep(float dt, const glm::vec3& wind, const glm::vec3& gravity);
  void Satisfy();

  struct Link {
    std::size_t a;
    std::size_t b;
    float rest;
    float stiffness;
    // Shares of a correction each end takes (0 for the end held to the pole).
    float shareA;
    float shareB;
  };

  int columns_;
  int rows_;
  float width_;
  float height_;
  float dx_;
  float dy_;
  float time_ = 0.0F;
  float pending_ = 0.0F;
  std::size_t substeps_ = 0;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> previous_;
  std::vector<Link> links_;
};

}  // namespace bv
