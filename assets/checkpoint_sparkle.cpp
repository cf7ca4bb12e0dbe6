#include "assets/checkpoint_sparkle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace bv::assets {

namespace {
// Child 0 is the ring; the others are sparks.
constexpr float kSparkRise = 5.0F;
constexpr float kSparkOut = 2.6F;
constexpr float kGravity = 6.0F;
}  // namespace

void CheckpointSparkle::Awake() {
  sparkVelocity_.clear();
  const std::size_t n = gameObject().ChildCount();
  for (std::size_t i = 1; i < n; ++i) {
    // Evenly round the circle with a little height variation: the same look every time.
    const float a = 6.2831853F * static_cast<float>(i) / static_cast<float>(n - 1);
    const float up = kSparkRise * (0.8F + 0.4F * std::fabs(std::sin(a * 3.0F)));
    sparkVelocity_.emplace_back(std::cos(a) * kSparkOut, up, std::sin(a) * kSparkOut);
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
    ring->local().scale = glm::vec3(s, 1.0F, s);
    ring->local().position.y = 0.2F + 1.5F * t;
  }
  for (std::size_t i = 0; i < sparkVelocity_.size(); ++i) {
    GameObject* spark = gameObject().Child(i + 1);
    if (spark == nullptr) {
      break;
    }
    const glm::vec3& v = sparkVelocity_[i];
    spark->local().position =
        glm::vec3(v.x * age_, 0.5F + v.y * age_ - 0.5F * kGravity * age_ * age_, v.z * age_);
    const float shrink = std::max(0.05F, 1.0F - t);
    spark->local().scale = glm::vec3(shrink);
  }
}

}  // namespace bv::assets
