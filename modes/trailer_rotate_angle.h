#pragma once

#include "platform/engine/engine.h"

namespace bv {

/// A joint limit: how far a joint may swing (degrees each way) and how it behaves there.
struct SoftJointLimit {
  float limit = 0.0F;
  /// 0..1; kept with the limit for the joint's look and feel.
  float bounciness = 0.0F;
  /// Metres before the limit where it starts to act.
  float contactDistance = 0.0F;
};

/// A zone that limits how far the trailer may swing about its hitch: when the truck (tag
/// "Player") enters, every configurable joint below the entering object gets `YLimit`
/// degrees each way about Y, for good.
class TrailerRotateAngle final : public Component {
  BV_COMPONENT(TrailerRotateAngle)

 public:
  /// Degrees each way.
  float YLimit = 90.0F;
  /// Its limit is overwritten with YLimit when the component is created.
  SoftJointLimit softJointLimit;

  void Awake() override;
  void OnTriggerEnter(GameObject& other) override;
};

}  // namespace bv
