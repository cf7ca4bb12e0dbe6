#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {

/// An engine with the physics world, stepped one physics step at a time.
class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : world(InstallPhysics(engine)) {}

  /// Runs frames until exactly `n` more physics steps have run.
  void Steps(int n) {
    const auto target = world.stats().steps + static_cast<std::uint64_t>(n);
    while (world.stats().steps < target) {
      clock.Advance(0.02);
      engine.RunFrame();
    }
  }

  /// A root object built inactive so every field is set before its components wake.
  GameObject& Inactive(const std::string& name, glm::vec3 position = glm::vec3(0.0F)) {
    GameObject& o = engine.CreateObject(name);
    o.SetActive(false);
    o.local().position = position;
    return o;
  }

  GameObject& Ground(float y = 0.0F) {
    GameObject& g = Inactive("Ground", {0, y - 0.5F, 0});
    g.AddComponent<BoxCollider>().size = {400, 1, 400};
    g.SetActive(true);
    return g;
  }

  GameObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size, float mass,
                  bool gravity = true) {
    GameObject& o = Inactive(name, position);
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetMass(mass);
    rb.SetUseGravity(gravity);
    o.AddComponent<BoxCollider>().size = size;
    o.SetActive(true);
    return o;
  }

  VirtualClock clock;
  Engine engine{clock};
  PhysicsWorld& world;
};

/// Counts the physics events an object's components receive.
class EventProbe : public Component {
  BV_COMPONENT(EventProbe)
 public:
  void OnTriggerEnter(GameObject& other) override { enters.push_back(other.name()); }
  void OnTriggerStay(GameObject& /*other*/) override { ++stays; }
  void OnTriggerExit(GameObject& other) override { exits.push_back(other.name()); }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c.other != nullptr ? c.other->tag() : "");
    impact = c.impactSpeed;
  }
  std::vector<std::string> enters;
  std::vector<std::string> exits;
  std::vector<std::string> collisions;
  int stays = 0;
  float impact = 0.0F;
};

}  // namespace bv::test
