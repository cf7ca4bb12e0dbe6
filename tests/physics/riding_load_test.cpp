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

// Stop-and-go driving: the deck pulls away, coasts and brakes, each part as a run of steps at
// one acceleration (m/s², along +z); `joltEvery` > 0 kicks the deck at `jolt` for a single
// step that often, as a tyre or a gear change does.
struct Leg {
  int steps;
  float accel;
  int joltEvery = 0;
  float jolt = 0.0F;
};

struct Drive {
  const char* name;
  std::vector<Leg> legs;
  bool looseCrateMoves;  // whether a loose crate moves on the deck at all over the drive
  float ridesAtLeast;    // share of the drive's steps
};

struct DriveOutcome {
  glm::vec3 moved{0.0F};  // on the deck from where it lay before the drive (m)
  float ridingShare = 0.0F;
};

DriveOutcome Driven(DeckWithCrate& f, const Drive& drive, bool settles) {
  f.Build(0.0F, settles);
  f.Steps(60);
  const glm::vec3 rest = f.OnDeck();
  int steps = 0;
  int riding = 0;
  for (const Leg& leg : drive.legs) {
    for (int i = 0; i < leg.steps; ++i) {
      float a = leg.joltEvery > 0 && i % leg.joltEvery == 0 ? leg.jolt : leg.accel;
      if (a < 0.0F && f.deck->velocity().z < 0.05F) {
        a = 0.0F;  // stopped: the brakes hold it, they do not drive it back
      }
      f.deck->AddForce({0, 0, a * (kDeckMass + f.deck->carriedMass())});
      f.Steps(1);
      ++steps;
      riding += f.crate->riding() ? 1 : 0;
    }
  }
  f.Steps(80);  // standing
  return {f.OnDeck() - rest, static_cast<float>(riding) / static_cast<float>(steps)};
}

// The crate slides beyond 3.1 m/s² (friction 0.32). Over a whole drive a riding crate ends
// where a loose one does. It rides while pulling away and braking well below what friction
// holds, and through single jolts above it, each of which moves a loose crate by a few
// millimetres only.
TEST(RidingLoadStopAndGo, ARidingCrateEndsWhereALooseOneDoes) {
  const Leg pullAway{100, 2.0F};
  const Leg coast{50, -0.3F};
  const Leg brake{150, -2.0F};
  const std::vector<Drive> drives{
      {"gentle", {pullAway, coast, brake, pullAway, brake}, false, 0.9F},
      {"jolts pulling away", {{150, 1.5F, 10, 8.0F}, coast, brake}, true, 0.6F},
      {"hard stop", {pullAway, {100, -6.0F}}, true, 0.4F},
      {"pull away too hard", {{50, 4.5F}, brake}, true, 0.4F},
  };
  for (const Drive& drive : drives) {
    SCOPED_TRACE(drive.name);
    DeckWithCrate loose;
    DeckWithCrate settling;
    const DriveOutcome reference = Driven(loose, drive, false);
    const DriveOutcome carried = Driven(settling, drive, true);
    const float moved = glm::length(reference.moved);
    if (drive.looseCrateMoves) {
      EXPECT_GT(moved, 0.01F) << "the drive moves a loose crate on the deck";
    } else {
      EXPECT_LT(moved, 0.005F) << "the drive does not move a loose crate";
    }
    EXPECT_GT(carried.ridingShare, drive.ridesAtLeast);
    EXPECT_NEAR(carried.moved.z, reference.moved.z, 0.1F * moved + 0.01F);
    EXPECT_NEAR(carried.moved.x, reference.moved.x, 0.01F);
    EXPECT_TRUE(settling.crate->riding()) << "rides again once the deck stands";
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

// A long body lying still beside a turned deck, parallel to it (traffic beside a truck on a
// bend): its world box reaches over the crate's wherever it lies, so only its place in the
// deck's frame tells whether it is near.
TEST(RidingLoadBeside, ABodyAlongsideATurnedDeckWakesTheCrateOnlyWhenNear) {
  struct Case {
    float gap;  // from the crate's side to the body's (m)
    bool wakes;
  };
  for (const Case c : {Case{0.6F, false}, Case{0.3F, false}, Case{0.08F, true}}) {
    SCOPED_TRACE(c.gap);
    DeckWithCrate f;
    f.Build(1.0F, true);
    const glm::quat turned = glm::angleAxis(glm::radians(45.0F), glm::vec3(0, 1, 0));
    f.deck->Teleport({0, 0.2F, 0}, turned);
    f.Steps(60);
    ASSERT_TRUE(f.crate->riding());
    const glm::vec3 crate = f.crateObject->WorldPosition();
    GameObject& car = f.Inactive("Car", crate + turned * glm::vec3(0.3F + c.gap + 0.5F, 0.3F, 0));
    car.local().rotation = turned;
    auto& body = car.AddComponent<Rigidbody>();
    body.SetMass(1200.0F);
    body.SetUseGravity(false);
    car.AddComponent<BoxCollider>().size = {1.0F, 1.2F, 4.5F};
    car.SetActive(true);
    f.Steps(30);
    EXPECT_EQ(f.crate->riding(), !c.wakes);
  }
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
