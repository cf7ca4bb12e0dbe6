#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {
namespace {

constexpr float kDeckMass = 4000.0F;
constexpr float kCrateMass = 25.0F;

// A flat deck (a heavy box) with a loose crate on it, the crate's object under the deck's,
// in an engine of its own (a case table runs two side by side).
struct DeckWithCrate {
  void Steps(int n) {
    const auto target = world.stats().steps + static_cast<std::uint64_t>(n);
    while (world.stats().steps < target) {
      clock.Advance(0.02);
      engine.RunFrame();
    }
  }
  GameObject& Inactive(const std::string& name, glm::vec3 position) {
    GameObject& o = engine.CreateObject(name);
    o.SetActive(false);
    o.local().position = position;
    return o;
  }

  void Build(float groundFriction, bool settles, glm::vec3 crateAt = {0.0F, 0.21F, 0.0F}) {
    GameObject& ground = Inactive("Ground", {0, -0.5F, 0});
    ground.AddComponent<BoxCollider>().size = {400, 1, 400};
    ground.GetComponent<BoxCollider>()->friction = groundFriction;
    ground.SetActive(true);
    deckObject = &Inactive("Deck", {0, 0.2F, 0});
    deck = &deckObject->AddComponent<Rigidbody>();
    deck->SetMass(kDeckMass);
    deckObject->AddComponent<BoxCollider>().size = {2.4F, 0.4F, 6.0F};
    GameObject& holder = deckObject->AddChild("Load");
    crateObject = &holder.AddChild("Crate");
    crateObject->local().position = crateAt;
    crate = &crateObject->AddComponent<Rigidbody>();
    crate->SetMass(kCrateMass);
    auto& box = crateObject->AddComponent<BoxCollider>();
    box.size = glm::vec3(0.6F);
    box.center = {0.0F, 0.3F, 0.0F};
    box.friction = 0.4F;  // 0.32 with the deck: it slides beyond a third of a g
    deckObject->SetActive(true);
    if (settles) {
      crate->SetSettlesOn(deck);
    }
  }

  // Where the crate lies on the deck (deck frame, metres).
  glm::vec3 OnDeck() const {
    return glm::inverse(deckObject->WorldRotation()) *
           (crateObject->WorldPosition() - deckObject->WorldPosition());
  }

  float DeckBodyMass() const { return 1.0F / deck->bullet()->getInvMass(); }

  VirtualClock clock;
  Engine engine{clock};
  PhysicsWorld& world = InstallPhysics(engine);
  GameObject* deckObject = nullptr;
  GameObject* crateObject = nullptr;
  Rigidbody* deck = nullptr;
  Rigidbody* crate = nullptr;
};

class RidingLoad : public ::testing::Test, public DeckWithCrate {};

struct Shake {
  const char* name;
  float groundFriction;
  float speed;        // of the deck while the crate settles (m/s, along +z)
  float brake;        // deceleration of the deck afterwards (m/s²)
  float tiltDegrees;  // gravity turned about x afterwards (a deck tilted nose down)
};

// What happens to the crate once the deck brakes hard or tilts steeply: how far it slid on
// the deck, whether it rode before and whether it was simulated again.
struct Outcome {
  bool rodeBefore = false;
  float deckMassWhileRiding = 0.0F;
  bool ridesAfter = true;
  float slid = 0.0F;
};

Outcome Shaken(DeckWithCrate& f, const Shake& shake, bool settles) {
  f.Build(shake.groundFriction, settles);
  f.Steps(20);
  f.deck->SetVelocity({0, 0, shake.speed});
  f.crate->SetVelocity({0, 0, shake.speed});
  f.Steps(60);
  Outcome out;
  out.rodeBefore = f.crate->riding();
  out.deckMassWhileRiding = f.DeckBodyMass();
  const glm::vec3 before = f.OnDeck();
  if (shake.tiltDegrees != 0.0F) {
    const float a = glm::radians(shake.tiltDegrees);
    f.world.SetGravity({0.0F, -9.81F * std::cos(a), 9.81F * std::sin(a)});
  }
  for (int i = 0; i < 50; ++i) {
    if (shake.brake > 0.0F && f.deck->velocity().z > 0.1F) {
      f.deck->AddForce({0, 0, -shake.brake * (kDeckMass + f.deck->carriedMass())});
    }
    f.Steps(1);
  }
  out.ridesAfter = f.crate->riding();
  out.slid = f.OnDeck().z - before.z;
  return out;
}

// A crate that rides with its deck is simulated again when the deck brakes hard or tilts
// steeply, with the deck's velocity: it slides as far as a crate that was never carried.
TEST(RidingLoadShakes, ARidingCrateWakesAndSlidesAsALooseOneWould) {
  const std::vector<Shake> shakes{
      {"hard stop", 0.0F, 10.0F, 6.0F, 0.0F},
      {"steep tilt", 1.0F, 0.0F, 0.0F, 30.0F},
  };
  for (const Shake& shake : shakes) {
    SCOPED_TRACE(shake.name);
    DeckWithCrate loose;
    DeckWithCrate settling;
    const Outcome reference = Shaken(loose, shake, false);
    const Outcome carried = Shaken(settling, shake, true);
    EXPECT_FALSE(reference.rodeBefore);
    EXPECT_TRUE(carried.rodeBefore) << "lay still on a deck moving evenly";
    EXPECT_NEAR(carried.deckMassWhileRiding, kDeckMass + kCrateMass, 0.5F)
        << "the deck bears the crate's mass";
    EXPECT_FALSE(carried.ridesAfter);
    EXPECT_GT(reference.slid, 0.5F) << "the shake is hard enough to move a loose crate";
    EXPECT_NEAR(carried.slid, reference.slid, 0.1F * reference.slid + 0.05F);
    EXPECT_NEAR(settling.DeckBodyMass(), kDeckMass, 0.5F) << "its mass left with it";
  }
}

TEST_F(RidingLoad, ACrateOnTheGroundBesideTheDeckNeverRides) {
  Build(1.0F, true, {2.5F, -0.19F, 0.0F});
  Steps(200);
  EXPECT_FALSE(crate->riding());
  EXPECT_EQ(world.stats().riding, 0);
  EXPECT_GT(std::abs(OnDeck().x), 2.0F) << "it stayed on the ground";
}

// A body coming at a riding crate wakes it before they touch, and the crate is knocked as far
// as a loose one.
TEST(RidingLoadHit, ABodyThrownAtTheCrateWakesItBeforeItHits) {
  float pushed[2] = {0.0F, 0.0F};
  for (const bool settles : {false, true}) {
    SCOPED_TRACE(settles ? "settling" : "loose");
    DeckWithCrate f;
    f.Build(1.0F, settles);
    f.Steps(60);
    EXPECT_EQ(f.crate->riding(), settles);
    EXPECT_EQ(f.world.stats().riding, settles ? 1 : 0);
    GameObject& ball =
        f.Inactive("Ball", f.crateObject->WorldPosition() + glm::vec3(-2.5F, 0.3F, 0.0F));
    auto& body = ball.AddComponent<Rigidbody>();
    body.SetMass(40.0F);
    body.SetUseGravity(false);
    ball.AddComponent<BoxCollider>().size = glm::vec3(0.4F);
    ball.SetActive(true);
    body.SetVelocity({4.0F, 0, 0});
    const glm::vec3 rest = f.OnDeck();
    bool awakeBeforeTouching = !f.crate->riding();
    for (int i = 0; i < 60; ++i) {
      f.Steps(1);
      if (ball.WorldPosition().x < f.crateObject->WorldPosition().x - 0.55F) {
        awakeBeforeTouching = !f.crate->riding();
      }
    }
    EXPECT_TRUE(awakeBeforeTouching);
    pushed[settles ? 1 : 0] = f.OnDeck().x - rest.x;
  }
  EXPECT_GT(pushed[0], 0.2F) << "the hit knocks a loose crate along the deck";
  EXPECT_NEAR(pushed[1], pushed[0], 0.1F * pushed[0] + 0.02F);
}

// Moving a carrier from code (a respawn, the tipped-truck test) brings its load along and
// lets it fall as it will from there.
TEST_F(RidingLoad, TeleportingTheDeckBringsTheLoadAlongAndWakesIt) {
  Build(1.0F, true);
  Steps(60);
  ASSERT_TRUE(crate->riding());
  deck->Teleport({0, 4.0F, 0}, glm::angleAxis(glm::radians(180.0F), glm::vec3(0, 0, 1)));
  EXPECT_FALSE(crate->riding());
  EXPECT_NEAR(OnDeck().y, 0.21F, 0.02F) << "came along, upside down above the deck";
  Steps(80);
  EXPECT_LT(crateObject->WorldPosition().y, 1.0F) << "fell off the upturned deck";
}

TEST_F(RidingLoad, APushOnARidingCrateWakesIt) {
  Build(1.0F, true);
  Steps(60);
  ASSERT_TRUE(crate->riding());
  EXPECT_NEAR(glm::length(crate->velocity()), 0.0F, 1e-3F) << "moves as the deck does";
  crate->AddImpulse({0, 0, 50.0F});
  EXPECT_FALSE(crate->riding());
  EXPECT_NEAR(DeckBodyMass(), kDeckMass, 0.5F);
  Steps(10);
  EXPECT_GT(OnDeck().z, 0.05F);
}

}  // namespace
}  // namespace bv::test
