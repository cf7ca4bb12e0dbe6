#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/component.h"

namespace bv::assets {

/// Confetti that bursts upwards from its object every time the object is shown and keeps
/// bursting every `period` game seconds while it stays shown: the celebration of a finished
/// level. Its pieces are children built when the component wakes (`pieces` of them).
/// Moves in the object's own frame, so it belongs on something that stands still.
class CelebrationBurst : public Component {
  BV_COMPONENT(CelebrationBurst)

 public:
  int pieces = 64;
  /// Seconds between bursts, and how long a piece flies.
  float period = 3.2F;
  /// Launch speed upwards and sideways (m/s).
  float upSpeed = 9.0F;
  float sideSpeed = 3.5F;
  /// Where the pieces leave from, spread sideways over this half-extent (metres).
  glm::vec3 spread{1.2F, 0.3F, 3.0F};

  /// Seconds since the current burst began.
  float age() const { return age_; }
  /// Bursts started since the object was last shown (1 right after it is shown).
  int bursts() const { return bursts_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  struct Piece {
    glm::vec3 start{0.0F};
    glm::vec3 velocity{0.0F};
    glm::vec3 spinAxis{1.0F, 0.0F, 0.0F};
    float spinRate = 0.0F;
  };
  void Launch();
  void Place();

  std::vector<Piece> flight_;
  float age_ = 0.0F;
  int bursts_ = 0;
};

}  // namespace bv::assets
