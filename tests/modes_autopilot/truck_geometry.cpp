/*
 * Turns the wheels and hitch joints of a built truck into distances along each unit's own forward
 * axis, and an object's transform into a ground pose. The chain is walked from the tractor
 * backwards, each trailer's kingpin setting the coupling of the unit before it, so the trailers
 * must be given front to back.
 */
#include "tests/modes_autopilot/truck_geometry.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "platform/engine/game_object.h"
#include "platform/physics/joints.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/trailer.h"

namespace bv::test {
namespace {

// Mean z of the wheels that steer, or of those that do not; 0 when none match. Fixed wheels at
// -2.0 and -3.0 give -2.5.
float AverageZ(const std::vector<WheelConfig>& wheels, bool steered) {
  float sum = 0.0F;
  int n = 0;
  for (const WheelConfig& w : wheels) {
    if ((w.steerFactor > 0.0F) == steered) {
      sum += w.position.z;
      ++n;
    }
  }
  return n > 0 ? sum / static_cast<float>(n) : 0.0F;
}

// Where a world point lies along an object's forward axis from its origin.
float AlongForward(const GameObject& o, const glm::vec3& world) {
  return glm::dot(world - o.WorldPosition(), o.Forward());
}

}  // namespace

ArticulatedGeometry MeasureGeometry(const GameObject& tractor,
                                    const std::vector<const GameObject*>& trailers) {
  ArticulatedGeometry g;
  const auto* car = tractor.GetComponent<CarController>();
  if (car == nullptr) {
    return g;
  }
  // Only the first steered axle counts for the wheelbase: a second one turns less.
  float front = -1e30F;
  for (const WheelConfig& w : car->wheels) {
    if (w.steerFactor >= 1.0F) {
      front = std::max(front, w.position.z);
    }
  }
  const float rear = AverageZ(car->wheels, false);
  g.wheelbase = front - rear;
  g.fullLockDegrees = car->drivetrain.maxSteerAngle;
  g.units.push_back(UnitGeometry{rear, 0.0F, 0.0F});
  const GameObject* ahead = &tractor;
  for (const GameObject* t : trailers) {
    const auto* trailer = t->GetComponent<Trailer>();
    const auto* joint = t->GetComponent<ConfigurableJoint>();
    if (trailer == nullptr || joint == nullptr) {
      // The units gathered so far are dropped, so no caller gets half a chain.
      return ArticulatedGeometry{};
    }
    const glm::vec3 kingpin = glm::vec3(t->WorldMatrix() * glm::vec4(joint->anchor, 1.0F));
    // Must come before the push_back, while back() is still the unit ahead. The last unit keeps
    // its coupling of 0.
    g.units.back().coupling = AlongForward(*ahead, kingpin);
    g.units.push_back(UnitGeometry{AverageZ(trailer->wheels, false), joint->anchor.z, 0.0F});
    ahead = t;
  }
  return g;
}

TruckPose GroundPose(const GameObject& object) {
  const glm::vec3 p = object.WorldPosition();
  const glm::vec3 f = object.Forward();
  TruckPose pose;
  pose.position = {p.x, p.z};
  // With x as the first argument, facing +Z gives 0 degrees and facing +X gives 90.
  pose.yawDegrees = std::atan2(f.x, f.z) * 57.29578F;
  return pose;
}

}  // namespace bv::test
