#include "platform/traffic/traffic_components.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/lane.h"

namespace bv {

namespace {

constexpr float kStep = 0.02F;
constexpr std::uint64_t kLookEvery = 3;
// Far traffic looks ahead and casts its ground ray less often.
constexpr std::uint64_t kFarLookEvery = 9;
constexpr std::uint64_t kFarGroundEvery = 4;
// The speed traffic comes up to a junction box's mouth at (m/s), and how far ahead (m) it
// looks for the next box to slow for.
constexpr float kJunctionSpeed = 7.0F;
constexpr float kJunctionLook = 60.0F;
// Most a mover changes its vehicle's velocity by on the ground plane (m/s²): above what a
// bend at speed or a hard stop asks (about 20), yet finite.
constexpr float kGrip = 25.0F;
// Far traffic comes back to full detail this much inside the focus radius (m).
constexpr float kFarMargin = 10.0F;

// The active traffic foci of an engine (usually one: the toggle volume round the truck).
struct TrafficFocusSet {
  std::vector<const TrafficFocus*> foci;
};

float Dt(const Component& c) {
  const float dt = static_cast<float>(c.engine().time().fixedDelta);
  return dt > 0.0F ? dt : kStep;
}

/// The number of the current physics step; vehicles take turns by their id.
std::uint64_t StepNumber(const Component& c) {
  return static_cast<std::uint64_t>(std::llround(c.engine().time().fixedTime / Dt(c)));
}

bool MyTurn(const Component& c, std::uint64_t every) {
  return (StepNumber(c) + c.id()) % every == 0;
}

float Yaw(const glm::vec3& dir) {
  return std::atan2(dir.x, dir.z);
}

/// A body this component may drive: present, in the simulation and not kinematic.
Rigidbody* Drivable(const Component& self, const SiblingRef<Rigidbody>& ref) {
  Rigidbody* rb = ref.Get(self);
  return rb != nullptr && rb->bullet() != nullptr && !rb->isKinematic() ? rb : nullptr;
}

template <typename T>
T* Enabled(const Component& self, const SiblingRef<T>& ref) {
  T* c = ref.Get(self);
  return c != nullptr && c->isActiveAndEnabled() ? c : nullptr;
}

template <typename T>
T* Enabled(const GameObject& o) {
  T* c = o.GetComponent<T>();
  return c != nullptr && c->isActiveAndEnabled() ? c : nullptr;
}

float GroundUnder(const Component& c, const glm::vec3& p, bool& found) {
  found = false;
  auto* world = c.engine().GetService<PhysicsWorld>();
  if (world == nullptr) {
    return p.y;
  }
  const auto hit = world->Raycast(p + glm::vec3(0, 1.5F, 0), {0, -1, 0}, 4.0F, layers::kStatic);
  if (!hit) {
    return p.y;
  }
  found = true;
  return hit->point.y;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void TrafficFocus::OnEnable() {
  auto* set = engine().GetService<TrafficFocusSet>();
  if (set == nullptr) {
    set = &engine().SetService(std::make_shared<TrafficFocusSet>());
  }
  set->foci.push_back(this);
}

void TrafficFocus::OnDisable() {
  if (auto* set = engine().GetService<TrafficFocusSet>()) {
    std::erase(set->foci, this);
  }
}

bool TrafficFarFromFocus(const Engine& engine, const glm::vec3& where, bool wasFar) {
  const auto* set = engine.GetService<TrafficFocusSet>();
  if (set == nullptr || set->foci.empty()) {
    return false;
  }
  for (const TrafficFocus* focus : set->foci) {
    const glm::vec3 d = focus->gameObject().WorldPosition() - where;
    const float radius = std::max(0.0F, focus->fullDetailRadius) - (wasFar ? kFarMargin : 0.0F);
    if (d.x * d.x + d.z * d.z < radius * radius) {
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------

void TrafficWheels::OnEnable() {
  if (auto* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->SetUseGravity(false);
  }
}

void TrafficWheels::OnDisable() {
  if (auto* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->SetUseGravity(true);
  }
}

void TrafficWheels::FixedUpdate() {
  Rigidbody* rb = Drivable(*this, body_);
  if (rb == nullptr) {
    return;
  }
  // Far away the ground changes little between a few steps.
  if (!rb->isDistant() || MyTurn(*this, kFarGroundEvery)) {
    ground_ = GroundUnder(*this, gameObject().WorldPosition(), grounded_);
  }
  if (auto* mover = Enabled(*this, mover_)) {
    spin += mover->speed() * Dt(*this) / std::max(0.1F, radius);
    spin = std::fmod(spin, 6.2831853F);
  }
}

float TrafficWheels::VerticalCorrection(float y, float dt) const {
  if (!grounded_) {
    return -3.0F;  // nothing below within reach: sink gently
  }
  return std::clamp((ground_ - y) / std::max(dt, 1e-3F) * 0.5F, -4.0F, 4.0F);
}

// ---------------------------------------------------------------------------------------

glm::vec3 PathFollower::Track(const glm::vec3& where, float speed) {
  if (!lane || lane->empty()) {
    return where + gameObject().Forward() * lookAhead;
  }
  position = lane->Project(where, position);
  return lane->PointAt(position + std::max(lookAhead, speed * 1.2F));
}

float PathFollower::remaining() const {
  if (!lane || lane->closed()) {
    return 1e9F;
  }
  return std::max(0.0F, lane->length() - position);
}

float PathFollower::TurnAhead(float ahead) const {
  return lane ? lane->TurnAhead(position, ahead) : 0.0F;
}

// ---------------------------------------------------------------------------------------

void TrafficMover::OnDisable() {
  speed_ = 0.0F;
  far_ = false;
  if (Rigidbody* rb = body_.Get(*this)) {
    rb->SetDistant(false);
  }
}

void TrafficMover::FixedUpdate() {
  Rigidbody* rb = Drivable(*this, body_);
  const GameObject& o = gameObject();
  auto* follower = Enabled(*this, follower_);
  auto* driver = Enabled(*this, driver_);
  if (rb == nullptr || follower == nullptr || driver == nullptr) {
    speed_ = 0.0F;
    return;
  }
  const glm::vec3 p = o.WorldPosition();
  const bool wasFar = far_;
  far_ = TrafficFarFromFocus(engine(), p, far_);
  // Far traffic meets no far traffic, so two vehicles may come into each other's space out
  // there; such a pair stays far until it is apart, so contacts never meet it overlapped.
  if (wasFar && !far_ && driver->OverlapsTraffic()) {
    far_ = true;
  }
  rb->SetDistant(far_);
  const float dt = Dt(*this);
  const float want = driver->desiredSpeed();
  if (want > speed_) {
    speed_ = std::min(want, speed_ + acceleration * dt);
  } else {
    speed_ = std::max(want, speed_ - deceleration * dt);
  }
  const glm::vec3 aim = follower->Track(p, speed_);
  glm::vec3 to = aim - p;
  to.y = 0.0F;
  const glm::vec3 fwd = o.Forward();
  float turn = 0.0F;
  if (glm::length(to) > 0.1F) {
    turn = std::remainder(Yaw(to) - Yaw(fwd), 6.2831853F);
  }
  const float yawRate = std::clamp(turn * 2.5F, -maxYawRate, maxYawRate);
  glm::vec3 flat(fwd.x, 0.0F, fwd.z);
  flat = glm::length(flat) > 1e-4F ? glm::normalize(flat) : glm::vec3(0, 0, 1);
  glm::vec3 v = flat * speed_;
  // The mover starts from what the last step left the body with, a push or a knock
  // included, and changes it by a bounded amount: traffic can be shoved by the truck, and it
  // never drives into anything with unbounded force (which overlapped a car with a truck
  // standing in its way and flung both apart). Free driving, bends at speed included, needs
  // less than the bound, so there it moves exactly as asked.
  const glm::vec3 now = rb->velocity();
  const glm::vec2 change(v.x - now.x, v.z - now.z);
  const float most = kGrip * dt;
  if (glm::length(change) > most) {
    const glm::vec2 step = glm::normalize(change) * most;
    v.x = now.x + step.x;
    v.z = now.z + step.y;
  }
  if (auto* wheels = Enabled(*this, wheels_)) {
    v.y = wheels->VerticalCorrection(p.y, dt);
  } else {
    v.y = now.y;
  }
  rb->SetVelocity(v);
  rb->SetAngularVelocity({0.0F, yawRate, 0.0F});
}

// ---------------------------------------------------------------------------------------

namespace {

// The look-ahead box: as wide as the vehicle and a little more (a truck standing half in the
// lane is in the way of the whole car), `kBoxDepth` deep either side of its centre.
constexpr float kBoxDepth = 0.4F;

glm::vec3 LookBox(float vehicleWidth) {
  return {std::max(0.5F, vehicleWidth * 0.5F) + 0.2F, 0.6F, kBoxDepth};
}

glm::vec3 FlatHeading(const GameObject& o) {
  const glm::vec3 fwd = o.Forward();
  return glm::normalize(glm::vec3(fwd.x, 0.0F, fwd.z) + glm::vec3(0, 0, 1e-6F));
}

/// Whether a look's sweep started inside the body it hit (a hit at once) and that body's
/// middle is behind `self`'s: an overlapping vehicle that is to give way to `self`.
bool StartsInsideOneBehind(const RaycastHit& hit, const GameObject& self,
                           const glm::vec3& heading) {
  constexpr float kAtOnce = 0.02F;  // m
  if (hit.distance > kAtOnce || hit.body == nullptr) {
    return false;
  }
  const GameObject& other = hit.body->gameObject();
  const float ahead = glm::dot(other.WorldPosition() - self.WorldPosition(), heading);
  return ahead < -0.01F || (ahead <= 0.01F && other.id() < self.id());
}

}  // namespace

TrafficAIDriver::Seen TrafficAIDriver::LookAhead(const PhysicsWorld& world, const Rigidbody& rb,
                                                 const PathFollower& follower, float reach,
                                                 int legs) const {
  const GameObject& o = gameObject();
  const glm::vec3 up(0.0F, 1.0F, 0.0F);
  const float halfLength = std::max(0.0F, vehicleLength) * 0.5F;
  const glm::vec3 box = LookBox(vehicleWidth);
  glm::vec3 heading = FlatHeading(o);
  // The first sweep starts in the vehicle's middle (its own body is ignored), so something
  // already at its bumper is seen as well. Far away, where traffic has no contacts with
  // traffic, it starts at the rear: what stands inside its front half is ahead of it too.
  const float behind = rb.isDistant() ? std::max(0.0F, halfLength - kBoxDepth) : 0.0F;
  glm::vec3 from = o.WorldPosition() + up - heading * behind;
  float swept = -behind;
  for (int leg = 1; leg <= legs; ++leg) {
    glm::vec3 to;
    if (legs == 1 || !follower.lane || follower.lane->empty()) {
      to = from + heading * (behind + halfLength + reach);
    } else {
      to = follower.lane->PointAt(follower.position + halfLength +
                                  reach * static_cast<float>(leg) / static_cast<float>(legs)) +
           up;
    }
    glm::vec3 along = to - from;
    along.y = 0.0F;
    const float length = glm::length(along);
    if (length < 0.1F) {
      continue;
    }
    heading = along / length;
    constexpr int kMask = layers::kVehicle | layers::kDynamic;
    std::optional<RaycastHit> hit =
        world.SweepBox(from, box, Yaw(heading), heading, length, kMask, &rb);
    // Far traffic may stand inside another vehicle (see OverlapsTraffic). Of such a pair the
    // one behind gives way: the one ahead looks on from its own front bumper.
    if (hit && leg == 1 && StartsInsideOneBehind(*hit, o, heading)) {
      const float skip = behind + halfLength + kBoxDepth;
      hit.reset();
      if (skip < length) {
        hit = world.SweepBox(from + heading * skip, box, Yaw(heading), heading, length - skip,
                             kMask, &rb);
        if (hit && StartsInsideOneBehind(*hit, o, heading)) {
          hit.reset();
        } else if (hit) {
          hit->distance += skip;
        }
      }
    }
    if (hit) {
      Seen seen;
      seen.gap = std::max(0.0F, swept + hit->distance + kBoxDepth - halfLength);
      seen.speed = hit->body != nullptr ? glm::dot(hit->body->velocity(), heading) : 0.0F;
      return seen;
    }
    swept += length;
    from = to;
  }
  return {};
}

bool TrafficAIDriver::OverlapsTraffic() const {
  const Rigidbody* rb = body_.Get(*this);
  const auto* world = engine().GetService<PhysicsWorld>();
  if (rb == nullptr || world == nullptr) {
    return false;
  }
  // Along the vehicle's own length both ways: forwards the box meets the rear of something
  // whose rear is inside it, backwards the front of something whose front is.
  const float inner = std::max(0.0F, vehicleLength) * 0.5F - kBoxDepth;
  if (inner <= 0.05F) {
    return false;
  }
  const GameObject& o = gameObject();
  const glm::vec3 heading = FlatHeading(o);
  const glm::vec3 middle = o.WorldPosition() + glm::vec3(0.0F, 1.0F, 0.0F);
  const glm::vec3 box = LookBox(vehicleWidth);
  const float yaw = Yaw(heading);
  return world->SweepBox(middle - heading * inner, box, yaw, heading, 2.0F * inner,
                         layers::kVehicle, rb) ||
         world->SweepBox(middle + heading * inner, box, yaw, -heading, 2.0F * inner,
                         layers::kVehicle, rb);
}

float TrafficAIDriver::GapToStopAt(const PathFollower& follower, float speed) const {
  if (clear_ >= 1e8F || !follower.lane) {
    return clear_;
  }
  // Something that drives on clears the box before this vehicle gets there.
  constexpr float kDrivesOn = 1.5F;  // m/s
  // The bumper waits this far short of the box.
  constexpr float kMouthGap = 0.5F;
  // Braking harder than planned, short of the mover's limit, to wait at a mouth.
  constexpr float kFirmBraking = 5.5F;  // m/s²
  if (aheadSpeed_ > kDrivesOn) {
    return clear_;
  }
  const float front = follower.position + std::max(0.0F, vehicleLength) * 0.5F;
  const auto box = follower.lane->JunctionAhead(front, clear_);
  if (!box || box->enter <= 0.0F) {
    return clear_;  // no box before what was seen, or already in it: clear it
  }
  const float needed =
      box->exit + std::max(0.0F, vehicleLength) + std::max(0.0F, towedLength) + stopGap;
  if (clear_ >= needed || speed * speed / (2.0F * kFirmBraking) > box->enter) {
    return clear_;  // room beyond the box, or too late to wait outside it
  }
  return std::min(clear_, std::max(0.0F, box->enter - kMouthGap) + stopGap);
}

void TrafficAIDriver::FixedUpdate() {
  Rigidbody* rb = Drivable(*this, body_);
  auto* follower = Enabled(*this, follower_);
  if (rb == nullptr || follower == nullptr) {
    desired_ = 0.0F;
    return;
  }
  // The bend ahead and the look ahead are taken every third step (vehicles take turns),
  // far from the player every ninth; in between, what was seen comes nearer by the
  // distance driven.
  const float dt = Dt(*this);
  const std::uint64_t every = rb->isDistant() ? kFarLookEvery : kLookEvery;
  const bool look = MyTurn(*this, every);
  float want = std::max(0.0F, targetSpeed) / 3.6F;
  // Bends: slow so that the sideways pull stays gentle.
  if (look) {
    turn_ = follower->TurnAhead(30.0F);
  }
  if (turn_ > 0.2F) {
    want = std::min(want, std::max(4.0F, 9.0F / turn_));
  }
  // Junctions: it comes up to a box no faster than it can wait at the box's mouth from, for
  // what it sees there only late (a truck crossing its way); at speed it would stop for it
  // inside the box, on its turn, nose across the road.
  if (follower->lane) {
    const float front = follower->position + std::max(0.0F, vehicleLength) * 0.5F;
    if (const auto box = follower->lane->JunctionAhead(front, kJunctionLook);
        box && box->enter > 0.0F) {
      want = std::min(want, std::sqrt(kJunctionSpeed * kJunctionSpeed +
                                      2.0F * plannedDeceleration * box->enter));
    }
  }
  // The end of an open lane is a stop.
  want = std::min(want, std::sqrt(2.0F * plannedDeceleration *
                                  std::max(0.0F, follower->remaining() - stopGap)));

  // Look ahead in the lane for anything solid that moves or may move (vehicles, bodies):
  // far enough to stop from this speed, plus the gap.
  auto* world = engine().GetService<PhysicsWorld>();
  const float v = glm::length(rb->velocity());
  if (world != nullptr && look) {
    float reach = stopGap + 6.0F + v * v / (2.0F * plannedDeceleration) + v * 0.8F +
                  v * dt * static_cast<float>(every);
    // Before a junction box it looks through the box and a vehicle's room beyond it.
    if (follower->lane) {
      const float front = follower->position + std::max(0.0F, vehicleLength) * 0.5F;
      if (const auto box = follower->lane->JunctionAhead(front, reach); box && box->enter > 0.0F) {
        reach = std::max(reach, box->exit + std::max(0.0F, vehicleLength) +
                                    std::max(0.0F, towedLength) + stopGap + 2.0F);
      }
    }
    // In a bend the look follows the lane with a few sweeps towards points of it ahead (one
    // straight sweep leaves the lane and misses what stands in it round the corner), far
    // traffic too: out of the player's sight it would otherwise drive into a car standing
    // round the bend. On a straight one sweep along the heading. A bend just behind counts
    // too: leaving it the vehicle is not yet back on its lane.
    const float bend = !follower->lane
                           ? 0.0F
                           : follower->lane->TurnAhead(follower->position - 15.0F, reach + 15.0F);
    const int legs = std::clamp(static_cast<int>(bend / 0.35F) + 1, 1, 4);
    const Seen seen = LookAhead(*world, *rb, *follower, reach, legs);
    clear_ = seen.gap;
    aheadSpeed_ = seen.speed;
  } else if (clear_ < 1e8F) {
    clear_ = std::max(0.0F, clear_ - v * dt);
  }
  const float gap = GapToStopAt(*follower, v);
  if (gap < 1e8F) {
    const float room = std::max(0.0F, gap - stopGap);
    want = std::min(want, std::sqrt(2.0F * plannedDeceleration * room));
    if (gap < stopGap) {
      want = 0.0F;
    }
  }
  desired_ = want;
}

// ---------------------------------------------------------------------------------------

glm::vec3 TrailerHitch::WorldHitchPoint() const {
  const GameObject& o = gameObject();
  return o.WorldPosition() + o.WorldRotation() * hitchPoint;
}

void TrailerParent::OnEnable() {
  if (auto* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->SetUseGravity(false);
  }
}

void TrailerParent::OnDisable() {
  if (auto* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->SetUseGravity(true);
    rb->SetDistant(false);
  }
}

void TrailerParent::FixedUpdate() {
  GameObject* p = parent.get();
  if (p == nullptr && parent.assigned()) {
    // Its vehicle is gone (the toggle volume removed it at its edge): left behind, the
    // trailer would stand in the lane for good and hold up the traffic behind it.
    engine().Destroy(gameObject());
    return;
  }
  Rigidbody* rb = Drivable(*this, body_);
  if (rb == nullptr || p == nullptr) {
    return;
  }
  auto* hitch = Enabled<TrailerHitch>(*p);
  if (hitch == nullptr) {
    rb->SetVelocity({0.0F, rb->velocity().y, 0.0F});
    rb->SetAngularVelocity(glm::vec3(0.0F));
    return;
  }
  const float dt = Dt(*this);
  const GameObject& o = gameObject();
  // A trailer is as far from the player as the vehicle that tows it.
  const auto* towing = p->GetComponent<Rigidbody>();
  rb->SetDistant(towing != nullptr && towing->isDistant());
  const glm::vec3 h = hitch->WorldHitchPoint();
  const glm::vec3 axle = o.WorldPosition();
  glm::vec3 to = h - axle;
  to.y = 0.0F;
  if (glm::length(to) < 0.1F) {
    return;
  }
  const glm::vec3 dir = glm::normalize(to);
  // A towed axle swings in behind the hitch: it heads for the hitch, a length behind it.
  glm::vec3 target = h - dir * length;
  glm::vec3 v = (target - axle) / dt;
  v.y = 0.0F;
  if (!rb->isDistant() || MyTurn(*this, kFarGroundEvery)) {
    ground_ = GroundUnder(*this, axle, grounded_);
  }
  v.y = grounded_ ? std::clamp((ground_ - axle.y) / dt * 0.5F, -4.0F, 4.0F) : -3.0F;
  const float turn = std::remainder(Yaw(dir) - Yaw(o.Forward()), 6.2831853F);
  rb->SetVelocity(v);
  rb->SetAngularVelocity({0.0F, turn / dt * 0.5F, 0.0F});
}

}  // namespace bv
