#include "platform/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {

namespace {

constexpr float kPi = 3.14159265358979F;
constexpr float kDegToRad = kPi / 180.0F;
constexpr float kParkingBrakeBelowKmh = 3.0F;
constexpr float kParkingHoldBelowKmh = 0.5F;

}  // namespace

void CarController::Awake() {
  Rigidbody* body = bodyRef_.Get(*this);
  if (body == nullptr) {
    LogError("vehicle", "car controller on '" + gameObject().name() + "' has no rigid body");
    return;
  }
  if (wheels.size() < 4 || wheels.size() > 10) {
    LogWarning("vehicle", "car controller on '" + gameObject().name() + "' has " +
                              std::to_string(wheels.size()) + " wheels (4 to 10 expected)");
  }
  body->SetLayer(layers::kVehicle);
  // A driven vehicle must never sleep: a sleeping truck does not move under engine force.
  body->SetNeverSleep(true);
  rpm_ = drivetrain.idleRpm;
}

void CarController::OnEnable() {
  world_ = engine().GetService<PhysicsWorld>();
  if (world_ != nullptr) {
    world_->AddStepListener(*this);
  }
}

void CarController::OnDisable() {
  if (world_ != nullptr) {
    world_->RemoveStepListener(*this);
  }
  wheelSet_.Release();
  world_ = nullptr;
}

void CarController::SetTrailer(Trailer* trailer) {
  trailerId_ = trailer != nullptr ? trailer->id() : 0;
}

Trailer* CarController::trailer() const {
  return trailerId_ != 0 ? dynamic_cast<Trailer*>(engine().ComponentById(trailerId_)) : nullptr;
}

void CarController::StartEngine() {
  engineRunning_ = true;
}
void CarController::StopEngine() {
  engineRunning_ = false;
}

void CarController::KillEngine() {
  engineRunning_ = false;
  input_.throttle = 0.0F;
}

void CarController::SetGear(int gear) {
  gear_ = std::clamp(gear, 0, std::max(0, gearCount() - 1));
  changeTimer_ = 0.0F;
}

void CarController::ShiftUp() {
  if (gear_ + 1 < gearCount()) {
    ++gear_;
    changeTimer_ = std::max(0.0F, drivetrain.gearChangeSeconds);
  }
}

void CarController::ShiftDown() {
  if (gear_ > 0) {
    --gear_;
    changeTimer_ = std::max(0.0F, drivetrain.gearChangeSeconds);
  }
}

bool CarController::SetDirection(int direction) {
  if (direction != 1 && direction != -1) {
    LogWarning("vehicle", "driving direction " + std::to_string(direction) + " refused");
    return false;
  }
  if (direction == -1 && changingGear()) {
    LogInfo("vehicle", "reverse refused while changing gear");
    return false;
  }
  direction_ = direction;
  return true;
}

void CarController::SetInput(const DrivingInput& input) {
  input_ = Clamped(input);
}

float CarController::speed() const {
  const Rigidbody* body = rigidbody();
  if (body == nullptr) {
    return 0.0F;
  }
  // Along the road only: the suspension's bounce is not speed.
  const glm::vec3 v = body->velocity();
  const glm::vec3 up = gameObject().Up();
  return glm::length(v - up * glm::dot(v, up)) * 3.6F;
}

float CarController::forwardSpeed() const {
  const Rigidbody* body = rigidbody();
  return body != nullptr ? glm::dot(body->velocity(), gameObject().Forward()) * 3.6F : 0.0F;
}

DrivingInput CarController::CurrentInput() const {
  auto* registry = engine().GetService<VehicleRegistry>();
  if (registry != nullptr && registry->activePlayerVehicle() == this) {
    return canControl_ ? registry->PlayerInput() : DrivingInput{};
  }
  return input_;
}

float CarController::GearRatio() const {
  if (direction_ < 0) {
    return drivetrain.reverseRatio;
  }
  if (drivetrain.gearRatios.empty()) {
    return 1.0F;
  }
  return drivetrain.gearRatios[static_cast<std::size_t>(std::clamp(gear_, 0, gearCount() - 1))];
}

void CarController::AutoShift(float dt, const DrivingInput& in) {
  if (changeTimer_ > 0.0F) {
    changeTimer_ = std::max(0.0F, changeTimer_ - dt);
  }
  const float kmh = forwardSpeed();
  if (!semiAutomatic_) {
    // Fully automatic: at a standstill the brake pedal selects reverse and the gas pedal
    // forward again.
    if (std::abs(kmh) < 1.0F && changeTimer_ <= 0.0F) {
      if (direction_ > 0 && in.brake > 0.1F && in.throttle < 0.1F) {
        direction_ = -1;
        gear_ = 0;
      } else if (direction_ < 0 && in.throttle > 0.1F && in.brake < 0.1F) {
        direction_ = 1;
        gear_ = 0;
      }
    }
  }
  if (direction_ < 0 || changeTimer_ > 0.0F) {
    return;
  }
  if (rpm_ > drivetrain.shiftUpRpm && in.throttle > 0.05F) {
    ShiftUp();
  } else if (rpm_ < drivetrain.shiftDownRpm && gear_ > 0) {
    ShiftDown();
  }
}

float CarController::wheelbase() const {
  float front = -1e9F;
  float rearSum = 0.0F;
  int rear = 0;
  for (const WheelConfig& w : wheels) {
    if (w.steerFactor >= 1.0F) {
      front = std::max(front, w.position.z);
    } else if (w.steerFactor == 0.0F) {
      rearSum += w.position.z;
      ++rear;
    }
  }
  if (front < -1e8F || rear == 0) {
    return 4.0F;
  }
  return std::max(1.0F, front - rearSum / static_cast<float>(rear));
}

float CarController::SteerLockAt(float kmh) const {
  const DrivetrainTuning& d = drivetrain;
  const float v = std::abs(kmh) / 3.6F;
  const float lock = std::max(d.minSteerAngle, 0.0F);
  const float full = std::max(lock, d.maxSteerAngle);
  if (v < 1.0F) {
    return full;
  }
  // Lateral acceleration of a turn with lock δ is about v² tan δ / wheelbase.
  const float limited =
      std::atan(wheelbase() * std::max(0.1F, d.steerLateralLimit) / (v * v)) / kDegToRad;
  return std::clamp(limited, lock, full);
}

void CarController::Steer(float dt, float target, float kmh) {
  const DrivetrainTuning& d = drivetrain;
  target = std::clamp(target, -1.0F, 1.0F);
  // Winding in is slower at speed (a held arrow key eases the truck over); easing off or
  // letting go returns towards the centre quickly, as a real steering box self-centres.
  const float t = std::clamp(std::abs(kmh) / 80.0F, 0.0F, 1.0F);
  const float windRate = d.steerRate + (d.steerRateAtSpeed - d.steerRate) * t;
  const bool windingIn = std::abs(target) > std::abs(steerState_) && target * steerState_ >= 0.0F;
  const float rate = std::max(0.05F, windingIn ? windRate : d.steerReturnRate);
  const float step = rate * dt;
  float next = steerState_ + std::clamp(target - steerState_, -step, step);
  if (!windingIn && steerState_ * next < 0.0F && target * steerState_ < 0.0F) {
    next = 0.0F;  // through the centre the wind-in rate takes over from the next step
  }
  steerState_ = next;
  steerAngle_ = steerState_ * SteerLockAt(kmh);
}

void CarController::PrePhysicsStep(float dt) {
  Rigidbody* body = bodyRef_.Get(*this);
  if (!wheelSet_.ReadyForStep(world_, body, wheels, suspension)) {
    return;
  }
  DrivingInput in = CurrentInput();
  AutoShift(dt, in);
  // Fully automatic reverse: the pedals swap roles while backing up.
  if (!semiAutomatic_ && direction_ < 0) {
    std::swap(in.throttle, in.brake);
  }

  const DrivetrainTuning& d = drivetrain;
  float driveRadius = 0.5F;
  int driven = 0;
  for (const WheelConfig& w : wheels) {
    if (w.driven) {
      driveRadius = std::max(0.1F, w.radius);
      ++driven;
    }
  }
  const float kmh = forwardSpeed();
  const float wheelRpm = std::abs(kmh) / 3.6F / (2.0F * kPi * driveRadius) * 60.0F;
  const float ratio = GearRatio();
  rpm_ = std::clamp(wheelRpm * ratio * d.finalDrive, d.idleRpm, d.maxRpm);

  float force = 0.0F;
  const float limit = direction_ > 0 ? d.maxSpeed : d.maxReverseSpeed;
  if (engineRunning_ && !changingGear() && in.throttle > 0.0F && std::abs(kmh) < limit &&
      wheelRpm * ratio * d.finalDrive < d.maxRpm) {
    // Torque falls away on both sides of the peak.
    const float x = (rpm_ - d.peakRpm) / std::max(1.0F, d.maxRpm - d.idleRpm);
    const float torque = d.peakTorque * std::max(0.3F, 1.0F - 1.2F * x * x);
    force = in.throttle * torque * ratio * d.finalDrive * d.efficiency / driveRadius;
    force *= static_cast<float>(direction_);
  }

  Steer(dt, in.steer, kmh);

  // Air brakes: the applied brake follows the pedal over brakeBuildSeconds.
  const float brakeStep = dt / std::max(0.01F, d.brakeBuildSeconds);
  brakeState_ += std::clamp(in.brake - brakeState_, -brakeStep, brakeStep);

  const int n = wheelSet_.count();
  const float brakeEach = brakeState_ * d.brakeForce / static_cast<float>(std::max(1, n));
  int handbrakeWheels = 0;
  for (const WheelConfig& w : wheels) {
    handbrakeWheels += w.handbrake ? 1 : 0;
  }
  // A truck standing with its engine off sits on its parking brake until the driver starts up
  // or presses a pedal; one killed at speed still coasts down to a walking pace first.
  const bool parked = !engineRunning_ && in.throttle <= 0.0F && in.brake <= 0.0F &&
                      std::abs(kmh) < kParkingBrakeBelowKmh;
  for (int i = 0; i < n; ++i) {
    const WheelConfig& w = wheels[static_cast<std::size_t>(i)];
    wheelSet_.SetSteering(i, steerAngle_ * w.steerFactor * kDegToRad);
    float brake = brakeEach;
    if ((in.handbrake || parked) && w.handbrake) {
      brake += d.handbrakeForce / static_cast<float>(std::max(1, handbrakeWheels));
    }
    if (force == 0.0F && brake <= 0.0F) {
      brake = d.coastDrag / static_cast<float>(std::max(1, n));
    }
    // Bullet ignores the brake of a wheel that has drive force, so braking wins.
    const bool drive = w.driven && driven > 0 && brake <= 0.0F;
    wheelSet_.SetDrive(i, drive ? force / static_cast<float>(driven) : 0.0F);
    wheelSet_.SetBrake(i, brake, dt);
  }
  // Bullet's braked wheels still let a standing truck creep down a grade; a parked one on all
  // its wheels does not slide over the ground.
  if (parked && std::abs(kmh) < kParkingHoldBelowKmh && wheelSet_.groundedCount() == n) {
    const glm::vec3 v = body->velocity();
    body->SetVelocity({0.0F, v.y, 0.0F});
  }
  brakePedal_ = std::max(brakeState_, in.handbrake ? 1.0F : 0.0F);
}

std::string GearLabel(const CarController& car) {
  if (car.direction() < 0) {
    return "R";
  }
  if (!car.engineRunning() || car.changingGear()) {
    return "N";
  }
  return std::to_string(car.currentGear() + 1);
}

}  // namespace bv
