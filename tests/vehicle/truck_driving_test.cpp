/*
 * Drives a simulated truck through a physics scene and checks its engine, gears, brakes, hitch,
 * ramp behaviour and input limits. The usual order is to choose the gearbox mode, start the
 * engine, set the pedals with Drive, then advance time with Steps or Until and read the result.
 * Pedals stay as set until the next Drive, and nothing moves between steps. Speeds are in km/h and
 * a step is 0.02 s, so Steps(50) is one second.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "truck_fixture.h"

namespace bv::test {
namespace {

class TruckDriving : public TruckFixture {};

// Sits on the truck to record trigger events; objects without the checkpoint tag add 0, so other
// triggers in the scene cannot disturb the counts.
struct Counter : Component {
  BV_COMPONENT(Counter)
  void OnTriggerEnter(GameObject& other) override {
    entered += other.CompareTag("checkpoint") ? 1 : 0;
  }
  void OnTriggerExit(GameObject& other) override { left += other.CompareTag("checkpoint") ? 1 : 0; }
  int entered = 0;
  int left = 0;
};

TEST_F(TruckDriving, RestsOnItsWheels) {
  EXPECT_EQ(car->wheelSet().count(), 6);
  EXPECT_EQ(car->wheelSet().groundedCount(), 6);
  EXPECT_LT(car->speed(), 0.5F);
  // The chassis rides above the road: the suspension carries the 9 t truck.
  EXPECT_GT(truck->WorldPosition().y, -0.2F);
  ASSERT_NE(hitch, nullptr);
  EXPECT_TRUE(hitch->connected());
}

TEST_F(TruckDriving, LoadedTruckReachesSixtyInAPlausibleTime) {
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  Drive(1.0F);
  bool sawChange = false;
  const float t = Until(
      [&] {
        // A gear change is brief, so it is sampled before every step and latched; a check after
        // the run could miss it.
        sawChange = sawChange || car->changingGear();
        return car->speed() >= 60.0F;
      },
      60.0F);
  // Until also returns when time runs out, so the speed is checked separately from the time.
  EXPECT_GE(car->speed(), 60.0F);
  // Heavy but drivable: not a sports car, not a snail.
  EXPECT_GT(t, 8.0F);
  EXPECT_LT(t, 40.0F);
  EXPECT_TRUE(sawChange);
  EXPECT_GT(car->currentGear(), 0);
  EXPECT_LT(std::abs(truck->WorldPosition().x), 3.0F) << "a straight run stays straight";
  RecordProperty("seconds_to_60", std::to_string(t));
}

TEST_F(TruckDriving, EngineOffGoesNowhere) {
  Drive(1.0F);
  // Five seconds of full throttle, with StartEngine never called.
  Steps(250);
  EXPECT_LT(car->speed(), 1.0F);
  EXPECT_FALSE(car->engineRunning());
}

TEST_F(TruckDriving, StopsUnderBraking) {
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  Drive(1.0F);
  Until([&] { return car->speed() >= 60.0F; }, 60.0F);
  // Measured from the moment the brake goes on, not from the start of the run-up.
  const glm::vec3 start = truck->WorldPosition();
  Drive(0.0F, 1.0F);
  const float t = Until([&] { return car->speed() < 0.5F; }, 20.0F);
  EXPECT_LT(car->speed(), 0.5F);
  EXPECT_LT(t, 8.0F);
  const float distance = glm::length(truck->WorldPosition() - start);
  // From 60 km/h (16.7 m/s), stopping in 70 m means an average of about 2 m/s², and stopping in 10
  // m about 14 m/s²; the result must lie between the two.
  EXPECT_LT(distance, 70.0F);
  EXPECT_GT(distance, 10.0F);
}

TEST_F(TruckDriving, ReverseDrivesBackwardsWithinItsLimit) {
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  ASSERT_TRUE(car->SetDirection(-1));
  Drive(1.0F);
  Steps(400);
  EXPECT_LT(car->forwardSpeed(), -5.0F);
  // forwardSpeed is negative in reverse, so the limit is negated, with 1.5 km/h allowed for
  // overshoot.
  EXPECT_GT(car->forwardSpeed(), -car->drivetrain.maxReverseSpeed - 1.5F);
  EXPECT_LT(truck->WorldPosition().z, -5.0F);
  // Zero is not a direction: the call is refused and the previous direction stays.
  EXPECT_FALSE(car->SetDirection(0));
  EXPECT_EQ(car->direction(), -1);
}

TEST_F(TruckDriving, ReverseIsRefusedWhileChangingGear) {
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  Drive(1.0F);
  Until([&] { return car->changingGear(); }, 30.0F);
  // Stops the test if no change is under way, because the refusal below would then prove nothing.
  ASSERT_TRUE(car->changingGear());
  EXPECT_FALSE(car->SetDirection(-1));
  EXPECT_EQ(car->direction(), 1);
  // Lets the running change finish and releases the throttle, so that the same request can succeed
  // from first gear.
  Until([&] { return !car->changingGear(); }, 2.0F);
  Drive(0.0F);
  car->SetGear(0);
  EXPECT_FALSE(car->changingGear());
  EXPECT_TRUE(car->SetDirection(-1));
  EXPECT_EQ(car->direction(), -1);
}

TEST_F(TruckDriving, DragAsSetByTheGameSlowsTheTruck) {
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  Drive(1.0F);
  Until([&] { return car->speed() >= 40.0F; }, 60.0F);
  Drive(0.0F);
  // One step with the pedal released before the first reading, so that the coast is not measured
  // from a driven step.
  Steps(1);
  const float coastStart = car->speed();
  Steps(100);
  const float lightDrop = coastStart - car->speed();
  body->SetDrag(1.05F);
  const float heavyStart = car->speed();
  // Both coasting windows last 100 steps (2 s), so the two speed drops compare directly.
  Steps(100);
  const float heavyDrop = heavyStart - car->speed();
  EXPECT_GT(lightDrop, 0.0F);
  EXPECT_GT(heavyDrop, lightDrop * 3.0F);
}

TEST_F(TruckDriving, SteeringRightTurnsRight) {
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  Drive(0.6F, 0.0F, 1.0F);
  Steps(400);
  EXPECT_GT(truck->WorldPosition().x, 3.0F);
  // Yaw wraps at 180 degrees, so this check relies on the truck turning less than half a circle in
  // the 8 s.
  EXPECT_GT(Yaw(*truck), 10.0F);
}

TEST_F(TruckDriving, TrailerYawLimitHoldsWhileReversingAndTakesANewLimit) {
  ASSERT_NE(hitch, nullptr);
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  ASSERT_TRUE(car->SetDirection(-1));
  Drive(1.0F, 0.0F, 1.0F);  // backing up with full lock folds the trailer
  float worst = 0.0F;
  for (int i = 0; i < 600; ++i) {
    Steps(1);
    // Sampled after every step, as the largest swing may come at any moment and not at the end.
    worst = std::max(worst, std::abs(hitch->yawAngle()));
  }
  EXPECT_GT(worst, 20.0F) << "backing up with lock swings the trailer";
  // The hitch limit is 60 degrees at first; the 3 degrees on top allow for the joint giving a
  // little under load.
  EXPECT_LT(worst, 60.0F + 3.0F);
  hitch->SetAngularYLimit(25.0F);
  // The trailer may be folded past 25 degrees when the limit tightens, so it gets 2 s to come back
  // before the peak is measured afresh.
  Steps(100);
  worst = 0.0F;
  for (int i = 0; i < 300; ++i) {
    Steps(1);
    worst = std::max(worst, std::abs(hitch->yawAngle()));
  }
  EXPECT_LT(worst, 25.0F + 3.0F);
}

TEST_F(TruckDriving, TrailerFollowsStraightBehindWhenReversingStraight) {
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  ASSERT_TRUE(car->SetDirection(-1));
  Drive(0.7F);
  Steps(300);
  EXPECT_LT(std::abs(hitch->yawAngle()), 8.0F);
  GameObject* trailer = engine.FindPath(physics_test_scene::kTrailer);
  // The truck faces +z, so a smaller z means the trailer is still behind it.
  EXPECT_LT(trailer->WorldPosition().z, truck->WorldPosition().z);
}

TEST_F(TruckDriving, WheelsKeepTheRoadInsideATriggerAndTheTruckHearsIt) {
  auto& counter = truck->AddComponent<Counter>();
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  Drive(1.0F);
  // Starts at the full wheel count and can only fall; if the trigger were never entered it would
  // stay 6, so the check on entered is what shows that samples were taken.
  int lowest = 6;
  // Ends when the truck has left the checkpoint, or after 1500 steps (30 s).
  for (int i = 0; i < 1500 && counter.left == 0; ++i) {
    Steps(1);
    if (counter.entered > 0) {
      lowest = std::min(lowest, car->wheelSet().groundedCount());
    }
  }
  EXPECT_EQ(counter.entered, 1);
  EXPECT_EQ(counter.left, 1);
  EXPECT_EQ(lowest, 6);
}

TEST_F(TruckDriving, FlippedTruckStaysAValidBody) {
  // 1.6 rad is about 92 degrees of roll, which lays the truck on its side 2 m up.
  body->Teleport({0.0F, 2.0F, 0.0F}, glm::angleAxis(1.6F, glm::vec3(0, 0, 1)));
  car->StartEngine();
  Drive(1.0F, 0.0F, -1.0F);
  Steps(300);
  const glm::vec3 p = truck->WorldPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_GT(p.y, -1.0F);
  EXPECT_EQ(world->stats().resets, 0);
}

TEST_F(TruckDriving, BadInputIsClampedAndNeverReachesBullet) {
  car->StartEngine();
  // Throttle 5 becomes 1, brake -3 becomes 0 and a NaN steer becomes 0. NaN needs its own handling
  // because comparisons with it are false, so a plain clamp would pass it on.
  registry->SetScriptedInput(DrivingInput{5.0F, -3.0F, std::nanf(""), false});
  ASSERT_TRUE(registry->scriptedInput().has_value());
  EXPECT_EQ(registry->scriptedInput()->throttle, 1.0F);
  EXPECT_EQ(registry->scriptedInput()->brake, 0.0F);
  EXPECT_EQ(registry->scriptedInput()->steer, 0.0F);
  registry->onScreen().wheelAngle = INFINITY;
  // Clears the scripted input so that the readings below come from the on-screen wheel.
  registry->SetScriptedInput(std::nullopt);
  registry->SetMobileControllerType(MobileControllerType::SteeringWheel);
  EXPECT_EQ(registry->PlayerInput().steer, 0.0F);
  registry->onScreen().wheelAngle = 135.0F;
  // 135 degrees of wheel gives half steering, while -900 below is cut to full left.
  EXPECT_NEAR(registry->PlayerInput().steer, 0.5F, 1e-5F);
  registry->onScreen().wheelAngle = -900.0F;
  EXPECT_EQ(registry->PlayerInput().steer, -1.0F);
  Steps(20);
  EXPECT_TRUE(std::isfinite(truck->WorldPosition().x));
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

class TruckExtras : public TruckFixture {
 protected:
  // The fixture reads this flag in SetUp, which GoogleTest runs after construction, so the
  // constructor is early enough to set it.
  TruckExtras() { withTrailer = false; }

  /// Puts the truck at rest at the top of the test ramp, facing up it; returns where it stands
  /// once settled with nothing pressed.
  glm::vec3 StandOnTheRamp(bool handbrake) {
    GameObject* ramp = engine.FindPath(physics_test_scene::kRamp);
    const glm::quat pitch = ramp->WorldRotation();
    // The half metre is turned with the ramp, so it runs along the ramp's own up axis. The extra 5
    // cm below lets the truck drop onto the surface instead of starting inside it.
    const glm::vec3 top = ramp->WorldPosition() + pitch * glm::vec3(0.0F, 0.5F, 0.0F);
    body->Teleport(top + glm::vec3(0.0F, 0.05F, 0.0F), pitch);
    Drive(0.0F, 0.0F, 0.0F, handbrake);
    Steps(50);
    return truck->WorldPosition();
  }
};

TEST_F(TruckExtras, FullyAutomaticBoxReversesOnTheBrakeAtAStandstill) {
  car->SetSemiAutomaticGear(false);
  car->StartEngine();
  // In this mode the brake held at a standstill selects reverse and then acts as the reverse
  // throttle.
  Drive(0.0F, 1.0F);
  Steps(20);
  EXPECT_EQ(car->direction(), -1);
  Steps(200);
  EXPECT_LT(car->forwardSpeed(), -3.0F) << "the brake pedal backs up";
  Drive(0.0F, 0.0F);
  Steps(5);
  Drive(1.0F);
  const float t = Until([&] { return car->direction() == 1; }, 10.0F);
  // A timed-out wait returns 10, so a smaller value shows that forward was selected in time.
  EXPECT_LT(t, 10.0F);
  Steps(200);
  EXPECT_GT(car->forwardSpeed(), 3.0F);
}

TEST_F(TruckExtras, KilledEngineCoastsToAStop) {
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  Drive(1.0F);
  Until([&] { return car->speed() > 30.0F; }, 30.0F);
  car->KillEngine();
  EXPECT_FALSE(car->engineRunning());
  Drive(1.0F);  // the pedal does nothing any more
  const float t = Until([&] { return car->speed() < 1.0F; }, 60.0F);
  EXPECT_LT(t, 60.0F);
}

TEST_F(TruckExtras, TruckAtMotorwaySpeedDoesNotPassThroughAThinWall) {
  GameObject& wall = engine.CreateObject("Wall");
  // The wall is set up while inactive, so the collider already has its place and size when it is
  // switched on.
  wall.SetActive(false);
  wall.local().position = {0.0F, 1.5F, 60.0F};
  wall.AddComponent<BoxCollider>().size = {8.0F, 3.0F, 0.2F};
  wall.SetActive(true);
  // 120 km/h is 33.3 m/s, or 0.67 m a step: more than three times the wall's 0.2 m thickness, so a
  // check at step ends alone could miss it. From z = 0 the wall is 90 steps away, within the 150
  // run.
  body->SetVelocity({0.0F, 0.0F, 120.0F / 3.6F});
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    ASSERT_LT(truck->WorldPosition().z, 60.0F) << "step " << i;
  }
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

TEST_F(TruckExtras, HandbrakeHoldsTheTruckOnTheRamp) {
  car->StartEngine();  // engine off, the parking brake would hold it anyway
  const glm::vec3 parked = StandOnTheRamp(true);
  Steps(250);
  EXPECT_LT(glm::length(truck->WorldPosition() - parked), 0.3F);
  EXPECT_EQ(car->wheelSet().groundedCount(), 6);
  Drive(0.0F);  // let go: it rolls back down
  Steps(150);
  // Rolling away once released shows that the handbrake, not friction or the slope, was holding
  // the truck.
  EXPECT_GT(glm::length(truck->WorldPosition() - parked), 1.0F);
}

TEST_F(TruckExtras, ParkedWithTheEngineOffItStaysOnTheRampUntilStartedAndDrivenOff) {
  const glm::vec3 parked = StandOnTheRamp(false);
  // Neither pedal nor handbrake is pressed here; with the engine off the truck must hold itself.
  Steps(1500);  // 30 s
  EXPECT_LT(glm::length(truck->WorldPosition() - parked), 0.3F);
  car->StartEngine();
  Drive(1.0F);
  Steps(250);
  EXPECT_GT(glm::length(truck->WorldPosition() - parked), 2.0F);
  EXPECT_GT(car->forwardSpeed(), 3.0F) << "it drives off forwards, not rolling back";
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

TEST_F(TruckExtras, RemovingTheChassisBodyTakesTheWheelsOffBullet) {
  car->StartEngine();
  Drive(1.0F);
  // The truck is under power when its body goes, so the wheels are in use at the moment of
  // removal.
  Steps(10);
  // The fixture's body pointer must not be used after this.
  engine.Destroy(*truck->GetComponent<Rigidbody>());
  Steps(20);  // the raycast vehicle must not act on the removed body
  EXPECT_EQ(car->rigidbody(), nullptr);
  EXPECT_EQ(car->speed(), 0.0F);
  EXPECT_EQ(car->wheelSet().count(), 0);
}

}  // namespace
}  // namespace bv::test
