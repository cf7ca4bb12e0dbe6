// The far path of traffic: vehicles and trailers placed by pose along their lanes while the
// physics engine keeps them as kinematic bodies that only triggers and near bodies meet.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/lane.h"
#include "platform/traffic/traffic_components.h"
#include "platform/traffic/traffic_registry.h"
#include "platform/traffic/traffic_steps.h"

namespace bv {

namespace {

using traffic_detail::GroundUnder;
using traffic_detail::kFarGroundEvery;
using traffic_detail::MyTurn;
using traffic_detail::Yaw;

// A vehicle that goes far off its lane's centre (or turned from it) eases onto it over about
// this long (s): at 70 m a step across would show.
constexpr float kSettle = 1.5F;
// How fast (m/s) the far path takes up a new height of the ground over the lane's: rays every
// few steps would otherwise show as small jumps.
constexpr float kGroundEase = 1.0F;
// Half the chord (m) the far heading is taken over: smooth round the corners of a lane.
constexpr float kChord = 2.0F;

glm::quat YawRotation(float yaw) {
  return glm::angleAxis(yaw, glm::vec3(0.0F, 1.0F, 0.0F));
}

float LaneYaw(const Lane& lane, float s) {
  glm::vec3 d = lane.PointAt(s + kChord) - lane.PointAt(s - kChord);
  d.y = 0.0F;
  if (glm::length(d) < 1e-3F) {
    d = lane.DirectionAt(s);
  }
  return Yaw(d);
}

float Ease(float now, float target, float most) {
  return now + std::clamp(target - now, -most, most);
}

}  // namespace

void TrafficMover::EnterFar(Rigidbody& rb, PathFollower& follower) {
  // Kinematic and seen by triggers only: no dynamics, no contacts, no broadphase pairs with
  // the ground; other traffic sees it through the registry.
  rb.SetKinematic(true);
  rb.SetLayer(layers::kDormant);
  rb.SetDistant(true);
  madeKinematic_ = true;
  const GameObject& o = gameObject();
  const glm::vec3 p = o.WorldPosition();
  const Lane& lane = *follower.lane;
  follower.position = lane.Project(p, follower.position);
  const glm::vec3 centre = lane.PointAt(follower.position);
  offset_ = {p.x - centre.x, p.z - centre.z};
  yawOffset_ = std::remainder(Yaw(o.Forward()) - LaneYaw(lane, follower.position), 6.2831853F);
  groundOffset_ = p.y - centre.y;
  easedGround_ = groundOffset_;
}

void TrafficMover::DriveFar(PathFollower& follower, float dt) {
  GameObject& o = gameObject();
  const Lane& lane = *follower.lane;
  float s = follower.position + speed_ * dt;
  if (!lane.closed()) {
    s = std::min(s, lane.length());
  }
  follower.position = lane.Wrap(s);
  const glm::vec3 centre = lane.PointAt(follower.position);
  const float settle = std::exp(-dt / kSettle);
  offset_ *= settle;
  yawOffset_ *= settle;
  if (glm::length(offset_) < 1e-3F) {
    offset_ = glm::vec2(0.0F);
  }
  if (std::abs(yawOffset_) < 1e-4F) {
    yawOffset_ = 0.0F;
  }
  glm::vec3 p(centre.x + offset_.x, centre.y + easedGround_, centre.z + offset_.y);
  if (MyTurn(*this, kFarGroundEvery)) {
    bool found = false;
    const float ground = GroundUnder(*this, p, found);
    if (found) {
      groundOffset_ = ground - centre.y;
    }
  }
  easedGround_ = Ease(easedGround_, groundOffset_, kGroundEase * dt);
  p.y = centre.y + easedGround_;
  const glm::quat q = YawRotation(LaneYaw(lane, follower.position) + yawOffset_);
  const glm::vec3 fromPosition = o.WorldPosition();
  const glm::quat fromRotation = o.WorldRotation();
  const bool moved = p != fromPosition || q != fromRotation;
  if (moved) {
    o.SetWorldPosition(p);
    o.SetWorldRotation(q);
  }
  if (TrafficRegistry* registry = registry_; registry != nullptr && joined_) {
    registry->NoteDrawn(slot_, &o, true, fromPosition, fromRotation);
  }
}

void TrafficMover::LeaveFar(Rigidbody& rb) {
  rb.SetKinematic(false);
  rb.SetLayer(layers::kVehicle);
  rb.SetDistant(false);
  madeKinematic_ = false;
  far_ = false;
  const GameObject& o = gameObject();
  glm::vec3 heading = o.Forward();
  heading.y = 0.0F;
  heading = glm::length(heading) > 1e-4F ? glm::normalize(heading) : glm::vec3(0, 0, 1);
  rb.SetVelocity(heading * speed_);
  rb.SetAngularVelocity(glm::vec3(0.0F));
  if (TrafficWheels* wheels = wheels_.Get(*this)) {
    wheels->HoldGround(o.WorldPosition().y);
  }
  if (TrafficRegistry* registry = registry_; registry != nullptr && joined_) {
    registry->NoteDrawn(slot_, nullptr, false, {}, {});
  }
}

void TrailerParent::FollowFar(const glm::vec3& hitch, float dt) {
  GameObject& o = gameObject();
  const glm::vec3 axle = o.WorldPosition();
  glm::vec2 to(hitch.x - axle.x, hitch.z - axle.z);
  const float apart = glm::length(to);
  if (apart < 0.1F) {
    return;
  }
  // A towed axle swings in behind the hitch: it heads for the hitch, a length behind it.
  const glm::vec2 dir = to / apart;
  glm::vec3 p(hitch.x - dir.x * length, axle.y, hitch.z - dir.y * length);
  if (MyTurn(*this, kFarGroundEvery)) {
    bool found = false;
    const float ground = GroundUnder(*this, p, found);
    if (found) {
      groundOffset_ = ground - hitch.y;
    }
  }
  easedGround_ = Ease(easedGround_, groundOffset_, kGroundEase * dt);
  p.y = hitch.y + easedGround_;
  const glm::quat q = YawRotation(std::atan2(dir.x, dir.y));
  const glm::vec3 fromPosition = axle;
  const glm::quat fromRotation = o.WorldRotation();
  o.SetWorldPosition(p);
  o.SetWorldRotation(q);
  if (TrafficRegistry* registry = registry_; registry != nullptr && joined_) {
    registry->NoteDrawn(slot_, &o, true, fromPosition, fromRotation);
  }
}

}  // namespace bv
