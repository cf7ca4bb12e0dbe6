/*
 * Builds a drivable truck or a towed semi-trailer on a bare game object from a layout of sizes: a
 * rigidbody, box colliders on child objects and a component holding one WheelConfig per wheel.
 * Both builders place wheels in left and right pairs and derive the height of the suspension
 * mounts from the spring stiffness, so the suspension must be in place before the mounts are
 * computed. The kingpin and fifth-wheel functions give the coupling point in each body's own
 * frame, at the same height.
 */
#include "platform/vehicle/truck_template.h"

#include <algorithm>
#include <cmath>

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
  // Stiffness is per kilogram, so the mass cancels out of the sag. Six wheels at 14.8 sag 9.81 /
  // 88.8 = 0.11 m, which puts the mount of a 0.52 m wheel at 0.52 + 0.5 - 0.11 = 0.91 m.
  const float sag = 9.81F / (static_cast<float>(wheels) * stiffness);
  return radius + kRestLength - sag;
}

}  // namespace

CarController& BuildHeavyTruck(GameObject& truck, const HeavyTruckLayout& truckBuild) {
  // At least two axles keep the divisor `axles - 1` below from being zero.
  const int axles = std::clamp(truckBuild.axles, 2, 5);
  auto& rb = truck.AddComponent<Rigidbody>();
  rb.SetMass(truckBuild.mass);
  // Provisional: z is replaced at the end, once the axle positions are known.
  rb.SetCenterOfMass({0.0F, truckBuild.centerOfMassHeight, 0.2F});
  rb.SetAngularDrag(0.3F);
  rb.SetDrag(0.05F);

  // Height of the chassis box's underside. By default it is 0.87 m, so the chassis centre is at
  // 1.42 m, and the cab stands on top with its front face flush with the chassis.
  const float floor = truckBuild.wheelRadius + 0.35F;
  GameObject& chassis = truck.AddChild("Chassis");
  chassis.local().position = {0.0F, floor + truckBuild.chassisSize.y * 0.5F, 0.0F};
  chassis.AddComponent<BoxCollider>().size = truckBuild.chassisSize;
  GameObject& cab = truck.AddChild("Cab");
  cab.local().position = {0.0F, floor + truckBuild.chassisSize.y + truckBuild.cabSize.y * 0.5F,
                          truckBuild.chassisSize.z * 0.5F - truckBuild.cabSize.z * 0.5F};
  cab.AddComponent<BoxCollider>().size = truckBuild.cabSize;

  auto& car = truck.AddComponent<CarController>();
  car.suspension = truckBuild.suspension;
  const int wheelCount = axles * 2;
  const float mount = MountHeight(truckBuild.wheelRadius, car.suspension.stiffness, wheelCount);
  const float front = truckBuild.wheelbase * 0.5F + 0.4F;
  // Leaves at least one axle that steers and one that does not; the latter carries the handbrake
  // and the drive.
  const int steered = std::clamp(truckBuild.steeredAxles, 1, axles - 1);
  for (int a = 0; a < axles; ++a) {
    // Even spread: the default layout has front = 2.7 and axles at 2.7, 0.4 and -1.9. With a rear
    // spacing of 1.3 the override below gives 2.7, -0.6 and -1.9, so the last axle stays where it
    // was.
    float z = front - truckBuild.wheelbase * static_cast<float>(a) / static_cast<float>(axles - 1);
    if (truckBuild.rearAxleSpacing > 0.0F) {
      // Steered axles 1.6 m apart at the front, the rear group bunched at the back.
      z = a < steered ? front - 1.6F * static_cast<float>(a)
                      : front - truckBuild.wheelbase +
                            truckBuild.rearAxleSpacing * static_cast<float>(axles - 1 - a);
    }
    const bool isSteered = a < steered;
    for (float side : {-1.0F, 1.0F}) {
      WheelConfig w;
      w.position = {side * truckBuild.track * 0.5F, mount, z};
      w.radius = truckBuild.wheelRadius;
      w.restLength = kRestLength;
      w.steerFactor = isSteered ? (a == 0 ? 1.0F : 0.6F) : 0.0F;
      w.driven = !isSteered || truckBuild.allWheelDrive;
      w.handbrake = !isSteered;
      w.grip = truckBuild.tyreGrip;
      car.wheels.push_back(w);
    }
  }
  // Over the middle of the axles every spring carries the same share, so each sits at the
  // sag the mounts allow for and none bottoms out under a long bonnet.
  float middle = 0.0F;
  for (const WheelConfig& w : car.wheels) {
    middle += w.position.z / static_cast<float>(car.wheels.size());
  }
  // The default axles average to z = 0.4.
  rb.SetCenterOfMass({0.0F, truckBuild.centerOfMassHeight, middle});
  return car;
}

SuspensionTuning SuspensionFor(int wheels, float hertz, float compressionRatio,
                               float reboundRatio) {
  // Per kilogram of chassis: all springs together give ω² = (2π f)², shared by the wheels.
  const float n = static_cast<float>(std::max(1, wheels));
  // The floor of 0.3 Hz keeps the stiffness above zero, which MountHeight divides by. Six wheels
  // at 1.5 Hz give omega 9.42, stiffness 88.8 / 6 = 14.8 and, at a ratio of 0.35, compression
  // damping 1.1.
  const float omega = 2.0F * 3.14159265F * std::max(0.3F, hertz);
  SuspensionTuning t;
  t.stiffness = omega * omega / n;
  t.compressionDamping = 2.0F * compressionRatio * omega / n;
  t.reboundDamping = 2.0F * reboundRatio * omega / n;
  return t;
}

Trailer& BuildSemiTrailer(GameObject& trailer, const SemiTrailerLayout& truckBuild) {
  const int axles = std::clamp(truckBuild.axles, 1, 4);
  auto& rb = trailer.AddComponent<Rigidbody>();
  rb.SetMass(truckBuild.mass);
  rb.SetCenterOfMass({0.0F, 1.1F, -0.8F});
  rb.SetAngularDrag(0.3F);
  rb.SetDrag(0.05F);
  GameObject& box = trailer.AddChild("Box");
  // The box's underside is 0.1 m above the kingpin height, so by default its centre is at 1.35 +
  // 1.3 = 2.65 m.
  box.local().position = {0.0F, truckBuild.kingpinHeight + 0.1F + truckBuild.boxSize.y * 0.5F,
                          0.0F};
  box.AddComponent<BoxCollider>().size = truckBuild.boxSize;

  auto& t = trailer.AddComponent<Trailer>();
  const int wheelCount = axles * 2;
  // The layout has no suspension of its own: the stiffness is the one the Trailer component starts
  // with.
  const float mount = MountHeight(truckBuild.wheelRadius, t.suspension.stiffness, wheelCount);
  // Axles are counted from the back here, unlike the truck's: a 12 m box puts them at -4.4 and
  // -3.1.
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

glm::vec3 KingpinPosition(const SemiTrailerLayout& trailer) {
  return {0.0F, trailer.kingpinHeight, trailer.kingpinAhead};
}

glm::vec3 FifthWheelPosition(const HeavyTruckLayout& truck, const SemiTrailerLayout& trailer) {
  // Repeats the last axle's position from BuildHeavyTruck, so the two formulas must change
  // together. The default is -1.9, which puts the coupling 0.5 m ahead of it at -1.4.
  const float rearAxle = truck.wheelbase * 0.5F + 0.4F - truck.wheelbase;
  return {0.0F, trailer.kingpinHeight, rearAxle + 0.5F};
}

}  // namespace bv
