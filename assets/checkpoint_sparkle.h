#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/component.h"

namespace bv::assets {

/// The short glow left where a checkpoint was passed: a ring that widens while a few sparks
/// fly out, in the object's XY plane (the plane of the checkpoint marker whose turn it is
/// given), then the object removes itself. Its pieces are the object's
/// children (built by the resource); game time, so it waits while the game is paused.
class CheckpointSparkle : public Component {
  BV_COMPONENT(CheckpointSparkle)

 public:
  /// Seconds until the object removes itself.
  float lifetime = 1.2F;
  /// Metres the ring widens to.
  float ringGrowth = 2.5F;

  float age() const { return age_; }

  void Awake() override;
  void Update() override;

 private:
  std::vector<glm::vec3> sparkVelocity_;
  float age_ = 0.0F;
  bool removing_ = false;
};

}  // namespace bv::assets
