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

CarController& BuildHeavyTruck(GameObject& truck, const HeavyTruckSpec& truckBuild) {
  const int axles = std::clamp(truckBuild.axles, 2, 5);
  auto& rb = truck.AddComponent<Rigidbody>();
  rb.SetMass(truckBuild.mass);
  rb.SetCenterOfMass({0.0F, truckBuild.centerOfMassHeight, 0.2F});
  rb.SetAngularDrag(0.3F);
  rb.SetDrag(0.05F);

  const float floor = truckBuild.wheelRadius + 0.35F;
  GameObject& chassis = truck.AddChild("Chassis");
  chassis.local().position = {0.0F, floor + truckBuild.chassisSize.y * 0.5F, 0.0F};
  chassis.AddComponent<BoxCollider>().size = truckBuild.chassisSize;
  GameObject& cab = truck.AddChild("Cab");
  cab.local().position = {0.0F, floor + truckBuild.chassisSize.y + truckBuild.cabSize.y * 0.5F,
                          truckBuild.chassisSize.z * 0.5F - truckBuild.cabSize.z * 0.5F};
  cab.AddComponent<BoxCollider>().size = truckBuild.cabSize;

  auto& car = truck.AddComponent<CarController>();
  const int wheelCount = axles * 2;
  const float mount = MountHeight(truckBuild.wheelRadius, car.suspension.stiffness, wheelCount);
  const float front = truckBuild.wheelbase * 0.5F + 0.4F;
  for (int a = 0; a < axles; ++a) {
    const float z =
        front - truckBuild.wheelbase * static_cast<float>(a) / static_cast<float>(axles - 1);
    const bool steered = a < truckBuild.steeredAxles;
    for (float side : {-1.0F, 1.0F}) {
      WheelConfig w;
      w.position = {side * truckBuild.track * 0.5F, mount, z};
      w.radius = truckBuild.wheelRadius;
      w.restLength = kRestLength;
      w.steerFactor = steered ? (a == 0 ? 1.0F : 0.6F) : 0.0F;
      w.driven = !steered;
      w.handbrake = !steered;
      car.wheels.push_back(w);
    }
  }
  return car;
}

Trailer& BuildSemiTrailer(GameObject& trailer, const SemiTrailerSpec& truckBuild) {
  const int axles = std::clamp(truckBuild.axles, 1, 4);
  auto& rb = trailer.AddComponent<Rigidbody>();
  rb.SetMass(truckBuild.mass);
  rb.SetCenterOfMass({0.0F, 1.1F, -0.8F});
  rb.SetAngularDrag(0.3F);
  rb.SetDrag(0.05F);
  GameObject& box = trailer.AddChild("Box");
  box.local().position = {0.0F, truckBuild.kingpinHeight + 0.1F + truckBuild.boxSize.y * 0.5F,
                          0.0F};
  box.AddComponent<BoxCollider>().size = truckBuild.boxSize;

  auto& t = trailer.AddComponent<Trailer>();
  const int wheelCount = axles * 2;
  const float mount = MountHeight(truckBuild.wheelRadius, t.suspension.stiffness, wheelCount);
  const float rear = -truckBuild.boxSize.z * 0.5F + 1.6F;
  for (int a = 0; a < axles; ++a) {
    for (float side : {-1.0F, 1.0F}) {
      WheelConfig w;
      w.position = {side * truckBuild.track * 0.5F, mount, rear + 1.3F * static_cast<float>(a)};
      w.radius = truckBuild.wheelRadius;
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
