/*
 * Runs the wheels of one rigidbody on Bullet's raycast vehicle, where each wheel is a ray cast
 * down from the chassis and the springs and tyres push on the body. A caller first gets true from
 * ReadyForStep or Ensure, then sets drive, brake and steering per wheel; Bullet applies them when
 * the world steps, because the vehicle is registered there as an action. Vehicle, raycaster and
 * chassis belong together and are replaced as a set when the Bullet body changes. Reads with a bad
 * index, or without a vehicle, return a neutral value.
 */
#include "platform/vehicle/wheel_set.h"

#include <algorithm>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/collision_layers.h"
#include "platform/physics/physics_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bv {

using physics::ToBt;
using physics::ToGlm;

namespace {

/// Wheel rays: solid groups only (a checkpoint under the wheels must not lift them) and
/// never the vehicle's own chassis.
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& self)
      : world_(&world), self_(&self) {}

  // Bullet takes a null result as a wheel in the air and any other pointer as ground contact.
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
          : ClosestRayResultCallback(a, b), self(s) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers are skipped by their own flag, whatever collision group they are in.
        if (o == self || !o->hasContactResponse()) {
          return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
      }
      const btCollisionObject* self;
    } cb(from, to, self_);
    // Bullet filters both ways: the object's group must be in the ray's mask and the ray's group
    // in the object's mask.
    cb.m_collisionFilterGroup = layers::kVehicle;
    cb.m_collisionFilterMask = layers::kSolid;
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) {
      return nullptr;
    }
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    // Bullet turns this fraction of the ray into the spring's length. With rest length 0.5 and
    // radius 0.52 the ray is 1.02 m long, so 0.9 means 0.918 - 0.52 = 0.398 m.
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btDynamicsWorld* world_;
  const btCollisionObject* self_;
};

}  // namespace

WheelSet::WheelSet() = default;
WheelSet::~WheelSet() {
  Release();
}

// The order matters: the world holds a plain pointer to the vehicle, so the action is removed
// before the vehicle is deleted, and the vehicle uses the raycaster, so it goes first. A second
// call does nothing.
void WheelSet::Release() {
  if (vehicle_ != nullptr && world_ != nullptr) {
    world_->bullet().removeAction(vehicle_.get());
  }
  vehicle_.reset();
  raycaster_.reset();
  chassis_ = nullptr;
  world_ = nullptr;
}

bool WheelSet::ReadyForStep(PhysicsWorld* world, Rigidbody* body,
                            const std::vector<WheelConfig>& wheels,
                            const SuspensionTuning& tuning) {
  if (body == nullptr) {
    Release();
    return false;
  }
  // An existing vehicle is kept here, so the wheels can carry on once the body is dynamic again.
  if (world == nullptr || body->isKinematic()) {
    return false;
  }
  return Ensure(*world, *body, wheels, tuning);
}

// Wheels and tuning are read only when the vehicle is built. While the body and world stay the
// same, edits to them have no effect until Release is called and the vehicle is made anew.
bool WheelSet::Ensure(PhysicsWorld& world, Rigidbody& body, const std::vector<WheelConfig>& wheels,
                      const SuspensionTuning& tuning) {
  btRigidBody* chassis = body.bullet();
  if (chassis == nullptr || !chassis->isInWorld()) {
    // A body that is only out of the world for a while keeps its vehicle; a different or missing
    // one drops it.
    if (vehicle_ != nullptr && chassis_ != chassis) {
      Release();
    }
    return false;
  }
  if (vehicle_ != nullptr && chassis_ == chassis && world_ == &world) {
    MatchLoad(body);
    return true;
  }
  Release();
  world_ = &world;
  chassis_ = chassis;
  raycaster_ = std::make_unique<WheelRaycaster>(world.bullet(), *chassis);
  btRaycastVehicle::btVehicleTuning t;
  t.m_suspensionStiffness = physics::Finite(tuning.stiffness, 20.0F);
  t.m_suspensionCompression = physics::Finite(tuning.compressionDamping, 1.6F);
  t.m_suspensionDamping = physics::Finite(tuning.reboundDamping, 2.2F);
  stiffness_ = t.m_suspensionStiffness;
  compression_ = t.m_suspensionCompression;
  rebound_ = t.m_suspensionDamping;
  // Must match the unscaled rates the new wheels get. A share left over from the last vehicle
  // could equal the current one, and MatchLoad would then skip the scaling.
  loadShare_ = 1.0F;
  vehicle_ = std::make_unique<btRaycastVehicle>(t, chassis, raycaster_.get());
  // Axis indices for right, up and forward: X, Y and Z.
  vehicle_->setCoordinateSystem(0, 1, 2);
  // A 9000 kg body on six wheels gives 14715 N each, so a factor of 5 caps a spring at 73575 N.
  // The floor of 1 avoids dividing by zero with no wheels.
  const float weightShare =
      body.mass() * 9.81F / static_cast<float>(std::max<std::size_t>(1, wheels.size()));
  for (const WheelConfig& w : wheels) {
    // A Bullet body's origin is its centre of mass, so mounts are shifted from the object's frame:
    // a mount at 0.91 m with the centre at 1.0 m becomes -0.09.
    const btVector3 point = ToBt(physics::Finite(w.position) - body.centerOfMass());
    btWheelInfo& info = vehicle_->addWheel(point, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                           std::max(0.05F, physics::Finite(w.restLength, 0.45F)),
                                           std::max(0.05F, physics::Finite(w.radius, 0.5F)), t,
                                           w.steerFactor != 0.0F);
    // Bullet wants centimetres here: 0.3 m becomes 30.
    info.m_maxSuspensionTravelCm = std::max(1.0F, physics::Finite(w.maxTravel, 0.3F) * 100.0F);
    info.m_frictionSlip = std::clamp(physics::Finite(w.grip, 1.3F), 0.05F, 5.0F);
    info.m_rollInfluence = std::clamp(physics::Finite(tuning.rollInfluence, 0.1F), 0.0F, 1.0F);
    info.m_maxSuspensionForce =
        weightShare * std::max(1.0F, physics::Finite(tuning.maxForceFactor, 5.0F));
  }
  world.bullet().addAction(vehicle_.get());
  // Comes after the wheels are added, so a load already riding on the body counts from the first
  // step.
  MatchLoad(body);
  return true;
}

void WheelSet::MatchLoad(const Rigidbody& body) {
  const float own = body.mass();
  // An 8000 kg body carrying 8000 kg has a share of 0.5: stiffness 20 drops to 10, and 10 × 16000
  // equals the 20 × 8000 it had when loose. Needs an existing vehicle.
  const float share = own / (own + body.carriedMass());
  // Exact comparison is enough: unchanged masses give the same quotient, and the wheels are left
  // alone.
  if (share == loadShare_) {
    return;
  }
  loadShare_ = share;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    btWheelInfo& info = vehicle_->getWheelInfo(i);
    info.m_suspensionStiffness = stiffness_ * share;
    info.m_wheelsDampingCompression = compression_ * share;
    info.m_wheelsDampingRelaxation = rebound_ * share;
  }
}

// Zero without a vehicle, so the index checks in the other methods also guard against a null one.
int WheelSet::count() const {
  return vehicle_ != nullptr ? vehicle_->getNumWheels() : 0;
}

void WheelSet::SetDrive(int wheel, float newtons) {
  if (wheel >= 0 && wheel < count()) {
    vehicle_->applyEngineForce(physics::Finite(newtons), wheel);
  }
}

void WheelSet::SetBrake(int wheel, float newtons, float dt) {
  // Bullet's brake value caps the rolling impulse of one step.
  if (wheel >= 0 && wheel < count()) {
    // 6000 N over a step of 0.02 s is stored as 120 N·s, so dt must be the length of the step the
    // brake acts in. A negative force counts as none.
    vehicle_->setBrake(std::max(0.0F, physics::Finite(newtons)) * dt, wheel);
  }
}

void WheelSet::SetSteering(int wheel, float radians) {
  if (wheel >= 0 && wheel < count()) {
    vehicle_->setSteeringValue(physics::Finite(radians), wheel);
  }
}

bool WheelSet::grounded(int wheel) const {
  return wheel >= 0 && wheel < count() && vehicle_->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

int WheelSet::groundedCount() const {
  int n = 0;
  for (int i = 0; i < count(); ++i) {
    n += grounded(i) ? 1 : 0;
  }
  return n;
}

glm::vec3 WheelSet::wheelCenter(int wheel) const {
  if (wheel < 0 || wheel >= count()) {
    return glm::vec3(0.0F);
  }
  return ToGlm(vehicle_->getWheelInfo(wheel).m_worldTransform.getOrigin());
}

glm::quat WheelSet::wheelRotation(int wheel) const {
  if (wheel < 0 || wheel >= count()) {
    return glm::quat(1, 0, 0, 0);
  }
  return ToGlm(vehicle_->getWheelInfo(wheel).m_worldTransform.getRotation());
}

float WheelSet::rotation(int wheel) const {
  return wheel >= 0 && wheel < count() ? vehicle_->getWheelInfo(wheel).m_rotation : 0.0F;
}

float WheelSet::suspensionLength(int wheel) const {
  return wheel >= 0 && wheel < count()
             ? vehicle_->getWheelInfo(wheel).m_raycastInfo.m_suspensionLength
             : 0.0F;
}

float WheelSet::skid(int wheel) const {
  // The fallback of 1 means full grip, so a wheel that does not exist never reads as sliding.
  return wheel >= 0 && wheel < count() ? vehicle_->getWheelInfo(wheel).m_skidInfo : 1.0F;
}

}  // namespace bv
