#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/physics/sibling_ref.h"

namespace bv {

class Engine;
class Lane;
class PathFollower;
class PhysicsWorld;
class Rigidbody;
class TrafficAIDriver;
class TrafficMover;
class TrafficWheels;

/// Where the player is: traffic within `fullDetailRadius` metres (on the ground plane) of an
/// active object carrying this drives on the full model. Farther traffic drives the same
/// way on a cheaper path: no contacts with the ground or with other far traffic, a ground
/// ray every few steps, and fewer looks ahead. Without a focus all traffic is full detail.
class TrafficFocus : public Component {
  BV_COMPONENT(TrafficFocus)
 public:
  float fullDetailRadius = 70.0F;

  void OnEnable() override;
  void OnDisable() override;
};

/// Whether traffic at `where` drives on the cheaper far path. `wasFar` gives a margin so a
/// vehicle on the edge does not flip every step.
bool TrafficFarFromFocus(const Engine& engine, const glm::vec3& where, bool wasFar);

// The six per-vehicle parts of a traffic vehicle. Each can be enabled and disabled on
// its own; a vehicle moves only while its mover, follower and driver are all enabled
// and its body is not kinematic.

/// Holds the vehicle at its ride height over the ground (one ray per step) and spins
/// its wheels. While enabled the body floats on it instead of falling on its colliders.
class TrafficWheels : public Component {
  BV_COMPONENT(TrafficWheels)
 public:
  /// Wheel radius (m) and spin angle (radians), for drawing.
  float radius = 0.35F;
  float spin = 0.0F;
  /// Height of the ground under the vehicle found in the last step.
  float groundHeight() const { return ground_; }
  bool grounded() const { return grounded_; }
  /// Vertical speed (m/s) that brings the body to the ground height.
  float VerticalCorrection(float y, float dt) const;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  float ground_ = 0.0F;
  bool grounded_ = false;
  SiblingRef<Rigidbody> body_;
  SiblingRef<TrafficMover> mover_;
};

/// Knows where along its lane the vehicle is and where it should head next.
class PathFollower : public Component {
  BV_COMPONENT(PathFollower)
 public:
  std::shared_ptr<const Lane> lane;
  /// Distance along the lane (m).
  float position = 0.0F;
  /// Looks this far ahead, at least (m); more at speed.
  float lookAhead = 7.0F;

  /// Updates the position from the vehicle's place and returns the point to head for.
  glm::vec3 Track(const glm::vec3& where, float speedMetresPerSecond);
  /// Metres left on an open lane (a closed lane never ends).
  float remaining() const;
  /// Sharpest turn (radians) within `ahead` metres.
  float TurnAhead(float ahead) const;
};

/// Sets the body's velocity each step: along the heading to the follower's point at the
/// speed the driver asks for, with limited acceleration. A far vehicle that stands inside
/// another (far traffic meets no far traffic) stays far until the two are apart.
class TrafficMover : public Component {
  BV_COMPONENT(TrafficMover)
 public:
  float acceleration = 2.5F;  // m/s²
  float deceleration = 7.0F;  // m/s²
  float maxYawRate = 0.9F;    // rad/s
  /// m/s now.
  float speed() const { return speed_; }
  /// On the cheaper far path (see TrafficFocus).
  bool far() const { return far_; }

  void OnDisable() override;
  void FixedUpdate() override;

 private:
  float speed_ = 0.0F;
  bool far_ = false;
  SiblingRef<Rigidbody> body_;
  SiblingRef<PathFollower> follower_;
  SiblingRef<TrafficAIDriver> driver_;
  SiblingRef<TrafficWheels> wheels_;
};

/// Chooses the speed: its lane's target speed, less in bends, and less for whatever is
/// ahead in its lane (the player's truck included), stopping short of it. It comes up to a
/// junction box at town pace (25 km/h) and never stops inside one: when something stands in
/// the box or just beyond it, so that the vehicle could not leave the box, it waits at the
/// box's mouth; once inside it drives on and clears the box.
class TrafficAIDriver : public Component {
  BV_COMPONENT(TrafficAIDriver)
 public:
  /// km/h.
  float targetSpeed = 50.0F;
  /// Distance kept to what is ahead when stopped (m).
  float stopGap = 4.0F;
  /// Comfortable braking (m/s²) used to plan the approach.
  float plannedDeceleration = 3.5F;
  /// The vehicle's own length and width (m): the look ahead measures from its front
  /// bumper and is as wide as the vehicle.
  float vehicleLength = 4.5F;
  float vehicleWidth = 1.8F;
  /// What it tows behind its rear (m): a junction box is entered only when there is room
  /// beyond it for the vehicle and its trailer.
  float towedLength = 0.0F;
  /// Metres per second the mover should reach.
  float desiredSpeed() const { return desired_; }
  /// Gap from the front bumper to the nearest thing ahead in the last look (m), or a
  /// large number.
  float clearAhead() const { return clear_; }
  /// Whether another vehicle stands inside this one's length, ahead or behind (far traffic
  /// has no contacts with far traffic, so two may drive into each other's space there).
  bool OverlapsTraffic() const;

  void FixedUpdate() override;

 private:
  struct Seen {
    float gap = 1e9F;    // from the front bumper (m)
    float speed = 0.0F;  // of what was seen, along the heading (m/s)
  };
  Seen LookAhead(const PhysicsWorld& world, const Rigidbody& rb, const PathFollower& follower,
                 float reach, int legs) const;
  /// The gap to plan the approach with: what was seen, or the mouth of a junction box that
  /// the vehicle could not clear.
  float GapToStopAt(const PathFollower& follower, float speed) const;

  float desired_ = 0.0F;
  float clear_ = 1e9F;
  float aheadSpeed_ = 0.0F;
  float turn_ = 0.0F;
  SiblingRef<Rigidbody> body_;
  SiblingRef<PathFollower> follower_;
};

/// On a vehicle that tows: where its trailer hangs and which trailer it is.
class TrailerHitch : public Component {
  BV_COMPONENT(TrailerHitch)
 public:
  ObjectRef trailer;
  /// Hitch point in the vehicle's frame (m).
  glm::vec3 hitchPoint{0.0F, 0.0F, -2.5F};
  glm::vec3 WorldHitchPoint() const;
};

/// On a trailer: follows the hitch of its parent vehicle like a towed trailer (the axle
/// swings in behind the hitch) and rides on the ground. Once the vehicle it was hitched to
/// is destroyed, the trailer removes itself.
class TrailerParent : public Component {
  BV_COMPONENT(TrailerParent)
 public:
  ObjectRef parent;
  /// From the hitch to the trailer's axle (its origin), metres.
  float length = 6.0F;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  float ground_ = 0.0F;
  bool grounded_ = false;
  SiblingRef<Rigidbody> body_;
};

}  // namespace bv
