#pragma once

#include <vector>

#include "platform/engine/object_ref.h"
#include "platform/physics/sibling_ref.h"

namespace bv {

class CapsuleCollider;
class PathFollower;
class Rigidbody;
class TrafficAIDriver;
class TrafficMover;
class TrafficWheels;
class TrailerHitch;
class TrailerParent;

/// On a traffic vehicle or trailer: frozen and hidden until the toggle volume around the
/// truck ("TToggle") reaches it, removed once the volume has left it, so traffic exists
/// only around the truck. A vehicle and its trailer switch on together, when the volume
/// reaches the vehicle.
class TrafficToggle : public Component {
  BV_COMPONENT(TrafficToggle)

 public:
  /// The parts shown only while the vehicle is switched on.
  std::vector<ObjectRef> Childs;
  /// Set once the traffic spawn has switched the vehicle off; only then does the toggle
  /// volume switch it on.
  bool IsSetuped = false;

  /// On: parts shown, capsule off, body dynamic, traffic parts enabled. Off: the reverse,
  /// so the vehicle stands still as a hidden kinematic capsule that only triggers see.
  void OnOrOff(bool status);

  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

 private:
  SiblingRef<CapsuleCollider> capsule_;
  SiblingRef<Rigidbody> body_;
  SiblingRef<TrafficWheels> wheels_;
  SiblingRef<PathFollower> follower_;
  SiblingRef<TrafficMover> mover_;
  SiblingRef<TrafficAIDriver> driver_;
  SiblingRef<TrailerHitch> hitch_;
  SiblingRef<TrailerParent> trailerParent_;
};

}  // namespace bv
