#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/physics_math.h"

namespace bv::test {
namespace {

// A swept box passes over a body whose bounds it reaches only beyond the nearest hit so far.
// That may never change the answer: over many placements (turned, tilted, beside or above the
// way, touching at the start, long bodies, parts of every shape) the sweep must report the
// very hit of a plain cast against every body.
class SweepAgreement : public PhysicsFixture {
 protected:
  enum class Shape { Box, Sphere, Capsule, Hull };
  struct Part {
    glm::vec3 centre;  // in the body, metres
    glm::vec3 size;
    Shape shape = Shape::Box;
  };

  GameObject& MakeBody(const std::vector<Part>& parts) {
    GameObject& body = Inactive("Body" + std::to_string(bodies.size()));
    auto& rb = body.AddComponent<Rigidbody>();
    rb.SetMass(800.0F);
    rb.SetUseGravity(false);
    for (const Part& p : parts) {
      GameObject& part = body.AddChild("Part");
      part.local().position = p.centre;
      switch (p.shape) {
        case Shape::Box:
          part.AddComponent<BoxCollider>().size = p.size;
          break;
        case Shape::Sphere:
          part.AddComponent<SphereCollider>().radius = p.size.x * 0.5F;
          break;
        case Shape::Capsule: {
          auto& capsule = part.AddComponent<CapsuleCollider>();
          capsule.direction = 2;
          capsule.radius = p.size.x * 0.5F;
          capsule.height = p.size.z;
          break;
        }
        case Shape::Hull: {
          const glm::vec3 h = p.size * 0.5F;
          part.AddComponent<ConvexHullCollider>().points = {
              {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {0, -h.y, h.z}, {0, h.y, 0}};
          break;
        }
      }
    }
    body.SetActive(true);
    bodies.push_back(&body);
    return body;
  }

  // The nearest hit of a plain cast of the same box against every body in the world.
  struct PlainHit {
    const btCollisionObject* object = nullptr;
    float distance = 0.0F;
  };
  PlainHit PlainCast(glm::vec3 centre, glm::vec3 half, float yaw, glm::vec3 dir, float distance,
                     int mask) {
    btBoxShape box(physics::ToBt(half));
    const btQuaternion rot(btVector3(0, 1, 0), yaw);
    const btTransform from(rot, physics::ToBt(centre));
    const btTransform to(rot, physics::ToBt(centre + glm::normalize(dir) * distance));
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    cb.m_collisionFilterGroup = layers::kAll;
    cb.m_collisionFilterMask = mask;
    world.bullet().convexSweepTest(&box, from, to, cb);
    if (!cb.hasHit()) {
      return {};
    }
    return {cb.m_hitCollisionObject, cb.m_closestHitFraction * distance};
  }

  std::vector<GameObject*> bodies;
};

TEST_F(SweepAgreement, SameHitAsAPlainCastOverManyPlacements) {
  // Vehicles and loads as the road has them: a car (a capsule low along it under its box),
  // a cab and its body, a long trailer with a round tank, and a load with a part of any shape.
  const std::vector<std::vector<Part>> kinds = {
      {{{0, -0.3F, 0}, {1.2F, 1.2F, 4.2F}, Shape::Capsule}, {{0, 0.2F, 0}, {2.0F, 1.3F, 4.2F}}},
      {{{0, 0.2F, 1.8F}, {2.2F, 2.2F, 1.6F}}, {{0, 0.5F, -1.4F}, {2.4F, 2.8F, 4.6F}}},
      {{{0, 0.4F, 0}, {2.5F, 3.0F, 16.0F}}, {{0, 2.2F, 5.0F}, {1.4F, 1.4F, 1.4F}, Shape::Sphere}},
      {{{0, 0, 0}, {1.8F, 1.2F, 3.6F}}, {{0, 0.9F, 0}, {1.0F, 1.0F, 1.0F}, Shape::Hull}},
      // A truck and its load of logs in a row: parts one behind the other along the way.
      {{{0, 0.6F, 7.5F}, {2.4F, 2.6F, 2.0F}},
       {{0, -0.2F, 0}, {2.4F, 0.6F, 13.0F}},
       {{-0.6F, 0.5F, -4.5F}, {1.0F, 1.0F, 3.6F}, Shape::Capsule},
       {{0.6F, 0.5F, -1.5F}, {1.0F, 1.0F, 3.6F}, Shape::Capsule},
       {{-0.6F, 0.5F, 1.5F}, {1.0F, 1.0F, 3.6F}, Shape::Capsule},
       {{0.6F, 0.5F, 4.5F}, {1.0F, 1.0F, 3.6F}, Shape::Capsule},
       {{0, 1.4F, 0}, {1.2F, 1.0F, 3.0F}, Shape::Hull}},
  };
  // Edge values among them: touching or overlapping at the start, grazing the side or the
  // top of the way, turned a little, square or across.
  const float aheads[] = {0.0F, 1.2F, 2.5F, 2.9F, 4.0F, 9.0F, 17.0F, 26.0F};
  const float sides[] = {0.0F, 0.8F, 1.5F, 1.95F, 2.05F, 2.6F, 4.0F};
  const float heights[] = {0.0F, 0.5F, 1.35F, 1.45F, 2.2F, -1.3F};
  const float yaws[] = {0.0F, 5.0F, 30.0F, 45.0F, 90.0F, 137.0F, 180.0F};
  const float tilts[] = {0.0F, 0.0F, 6.0F, -12.0F};
  const float sweepYaws[] = {0.0F, 10.0F, 90.0F};

  // Up to three bodies placed at a time, so a nearer body also hides those behind it.
  GameObject& a = MakeBody(kinds[0]);
  GameObject& b = MakeBody(kinds[1]);
  GameObject& c = MakeBody(kinds[2]);
  GameObject& d = MakeBody(kinds[3]);
  GameObject& e = MakeBody(kinds[4]);
  GameObject* all[] = {&a, &b, &c, &d, &e};
  std::mt19937 pick(20261224U);
  auto any = [&pick](const auto& values) {
    return values[pick() % (sizeof(values) / sizeof(values[0]))];
  };
  int hits = 0;
  int misses = 0;
  for (int n = 0; n < 600; ++n) {
    const float sweepYaw = glm::radians(any(sweepYaws));
    const glm::vec3 forward(std::sin(sweepYaw), 0.0F, std::cos(sweepYaw));
    const glm::vec3 right(forward.z, 0.0F, -forward.x);
    for (GameObject* o : all) {
      // Parked far away unless placed in this round.
      o->local().position = {1000.0F + 50.0F * static_cast<float>(o->id()), 0, 0};
    }
    for (int k = 0; k < 3; ++k) {
      GameObject* o = all[pick() % std::size(all)];
      const float ahead = any(aheads);
      const float side = any(sides);
      const float height = any(heights);
      const float pitch = any(tilts);
      const float yaw = any(yaws);
      const float roll = any(tilts);
      o->local().position = forward * ahead + right * side + glm::vec3(0.0F, height, 0.0F);
      o->local().rotation = QuatFromEulerDegrees({pitch, yaw, roll});
    }
    Steps(1);
    const glm::vec3 half(0.95F, 0.7F, 0.4F);
    // The box looks along its heading, or across it (sliding sideways).
    const glm::vec3 dir = (n % 5 == 4) ? right : forward;
    const auto hit =
        world.SweepBox({0, 0, 0}, half, sweepYaw, dir, 24.0F, layers::kVehicle | layers::kDynamic);
    const PlainHit plain =
        PlainCast({0, 0, 0}, half, sweepYaw, dir, 24.0F, layers::kVehicle | layers::kDynamic);
    SCOPED_TRACE("placement " + std::to_string(n));
    ASSERT_EQ(hit.has_value(), plain.object != nullptr);
    if (hit) {
      ++hits;
      ASSERT_NE(hit->body, nullptr);
      EXPECT_EQ(hit->body->bullet(), plain.object);
      EXPECT_NEAR(hit->distance, plain.distance, 1e-4F);
    } else {
      ++misses;
    }
  }
  // The placements must exercise both answers.
  EXPECT_GT(hits, 150);
  EXPECT_GT(misses, 50);
}

}  // namespace
}  // namespace bv::test
