#include "assets/checkpoint_sparkle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace bv::assets {

namespace {
// Child 0 is the ring; the others are sparks. Everything moves in the object's XY plane, the
// plane of the checkpoint marker it is given the turn of: facing the driver, or facing up
// when the marker lies flat for the top-down camera.
constexpr float kSparkSpeed = 6.0F;
constexpr float kSparkSlowing = 4.0F;
}  // namespace

void CheckpointSparkle::Awake() {
  sparkVelocity_.clear();
  const std::size_t n = gameObject().ChildCount();
  for (std::size_t i = 1; i < n; ++i) {
    // Evenly round the circle with a little height variation: the same look every time.
    const float a = 6.2831853F * static_cast<float>(i) / static_cast<float>(n - 1);
    const float speed = kSparkSpeed * (0.8F + 0.4F * std::fabs(std::sin(a * 3.0F)));
    sparkVelocity_.emplace_back(std::cos(a) * speed, std::sin(a) * speed, 0.0F);
  }
}

void CheckpointSparkle::Update() {
  if (removing_) {
    return;
  }
  age_ += static_cast<float>(engine().time().gameDelta);
  if (age_ >= lifetime) {
    removing_ = true;
    engine().Destroy(gameObject());
    return;
  }
  const float t = age_ / lifetime;
  if (GameObject* ring = gameObject().Child(0)) {
    const float s = 1.0F + ringGrowth * t;
    ring->local().scale = glm::vec3(s, s, 1.0F);
  }
  for (std::size_t i = 0; i < sparkVelocity_.size(); ++i) {
    GameObject* spark = gameObject().Child(i + 1);
    if (spark == nullptr) {
      break;
    }
    // Flying out and slowing down, never turning back.
    const float flying = std::min(age_, 1.0F / kSparkSlowing);
    const float travelled = flying - 0.5F * kSparkSlowing * flying * flying;
    spark->local().position = sparkVelocity_[i] * travelled;
    const float shrink = std::max(0.05F, 1.0F - t);
    spark->local().scale = glm::vec3(shrink);
  }
}

}  // namespace bv::assets
