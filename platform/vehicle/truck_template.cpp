#include "platform/vehicle/truck_template.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/trailer.h"

namespace bv {

namespace {

constexpr float kRestLength = 0.5F;

/// Suspension mounts sit so that the loaded wheel rests on the ground at the object's
/// origin height.
float MountHeight(float radius, float stiffness, int wheels) {
  const float sag = 9.81F / (static_cast<float>(wheels) * stiffness);
  return radius + kRestLength - sag;
}

}  // namespace

CarController& BuildHeavyTruck(GameObject& truck, const HeavyTruckSpec& spec) {
  const int axles = std::clamp(spec.axles, 2, 5);
  auto& rb = truck.AddComponent<Rigidbody>();
  rb.SetMass(spec.mass);
  rb.SetCenterOfMass({0.0F, spec.centerOfMassHeight, 0.2F});
  rb.SetAngularDrag(0.3F);
  rb.SetDrag(0.05F);

  const float floor = spec.wheelRadius + 0.35F;
  GameObject& chassis = truck.AddChild("Chassis");
  chassis.local().position = {0.0F, floor + spec.chassisSize.y * 0.5F, 0.0F};
  chassis.AddComponent<BoxCollider>().size = spec.chassisSize;
  GameObject& cab = truck.AddChild("Cab");
  cab.local().position = {0.0F, floor + spec.chassisSize.y + spec.cabSize.y * 0.5F,
                          spec.chassisSize.z * 0.5F - spec.cabSize.z * 0.5F};
  cab.AddComponent<BoxCollider>().size = spec.cabSize;

  auto& car = truck.AddComponent<CarController>();
  const int wheelCount = axles * 2;
  const float mount = MountHeight(spec.wheelRadius, car.suspension.stiffness, wheelCount);
  const float front = spec.wheelbase * 0.5F + 0.4F;
  for (int a = 0; a < axles; ++a) {
    const float z = front - spec.wheelbase * static_cast<float>(a) / static_cast<float>(axles - 1);
    const bool steered = a < spec.steeredAxles;
    for (float side : {-1.0F, 1.0F}) {
      WheelConfig w;
      w.position = {side * spec.track * 0.5F, mount, z};
      w.radius = spec.wheelRadius;
      w.restLength = kRestLength;
      w.steerFactor = steered ? (a == 0 ? 1.0F : 0.6F) : 0.0F;
      w.driven = !steered;
      w.handbrake = !steered;
      car.wheels.push_back(w);
    }
  }
  return car;
}

Trailer& BuildSemiTrailer(GameObject& trailer, const SemiTrailerSpec& spec) {
  const int axles = std::clamp(spec.axles, 1, 4);
  auto& rb = trailer.AddComponent<Rigidbody>();
  rb.SetMass(spec.mass);
  rb.SetCenterOfMass({0.0F, 1.1F, -0.8F});
  rb.SetAngularDrag(0.3F);
  rb.SetDrag(0.05F);
  GameObject& box = trailer.AddChild("Box");
  box.local().position = {0.0F, spec.kingpinHeight + 0.1F + spec.boxSize.y * 0.5F, 0.0F};
  box.AddComponent<BoxCollider>().size = spec.boxSize;

  auto& t = trailer.AddComponent<Trailer>();
  const int wheelCount = axles * 2;
  const float mount = MountHeight(spec.wheelRadius, t.suspension.stiffness, wheelCount);
  const float rear = -spec.boxSize.z * 0.5F + 1.6F;
  for (int a = 0; a < axles; ++a) {
    for (float side : {-1.0F, 1.0F}) {
      WheelConfig w;
      w.position = {side * spec.track * 0.5F, mount, rear + 1.3F * static_cast<float>(a)};
      w.radius = spec.wheelRadius;
      w.restLength = kRestLength;
      t.wheels.push_back(w);
    }
  }
  return t;
}

glm::vec3 KingpinPosition(const SemiTrailerSpec& trailer) {
  return {0.0F, trailer.kingpinHeight, trailer.kingpinAhead};
}

glm::vec3 FifthWheelPosition(const HeavyTruckSpec& truck, const SemiTrailerSpec& trailer) {
  const float rearAxle = truck.wheelbase * 0.5F + 0.4F - truck.wheelbase;
  return {0.0F, trailer.kingpinHeight, rearAxle + 0.5F};
}

}  // namespace bv
