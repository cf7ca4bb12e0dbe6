/*
 * Checks how a truck without its trailer steers, brakes, leans and slides at set speeds, and what
 * its gear label shows. Cruise puts the truck at speed at once, and Hold, called before each step,
 * keeps it there while steering. Roll and LateralG turn the body's state into figures that can be
 * compared with limits.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "truck_fixture.h"

namespace bv::test {
namespace {

constexpr float kG = 9.81F;

class TruckHandling : public TruckFixture {
 protected:
  TruckHandling() { withTrailer = false; }

  /// Rolling straight ahead at `kmh` with the engine running.
  void Cruise(float kmh) {
    car->SetSemiAutomaticGear(true);
    car->StartEngine();
    // Gears count from 0, so this is the one below the top gear.
    car->SetGear(car->gearCount() - 2);
    body->SetVelocity({0.0F, 0.0F, kmh / 3.6F});
    Drive(0.5F);
    Steps(10);
  }
  /// Throttle that holds `kmh`, with the given steering.
  void Hold(float kmh, float steer) {
    // Each km/h short adds 0.3 throttle: 2 km/h under gives 0.6, and from about 3.3 under it is
    // full. Above the target it only lifts off and never brakes.
    Drive(std::clamp((kmh - car->speed()) * 0.3F, 0.0F, 1.0F), 0.0F, steer);
  }
  // Positive when the right side is higher. Rounding can push the value just past 1, where asin
  // gives NaN, hence the clamp.
  float Roll() const { return std::asin(std::clamp(truck->Right().y, -1.0F, 1.0F)) * 57.3F; }
  float LateralG() const {
    // Speed times yaw rate is the sideways acceleration: 22.2 m/s at 0.1 rad/s is 2.2 m/s², about
    // 0.23 g.
    return glm::length(body->velocity()) * std::abs(body->angularVelocity().y) / kG;
  }
};

TEST_F(TruckHandling, LessLockAtSpeedNeverAsksMoreSideGripThanTheLimit) {
  const float wheelbase = car->wheelbase();
  EXPECT_NEAR(car->SteerLockAt(0.0F), car->drivetrain.maxSteerAngle, 1e-4F);
  float previous = 90.0F;
  for (float kmh : {5.0F, 20.0F, 40.0F, 60.0F, 80.0F, 100.0F, -30.0F}) {
    SCOPED_TRACE(kmh);
    const float lock = car->SteerLockAt(kmh);
    const float v = kmh / 3.6F;
    // The reverse entry follows 100 km/h and rightly allows more lock than it, so it is left out
    // of the falling order.
    if (kmh > 0.0F) {
      EXPECT_LE(lock, previous);
      previous = lock;
    }
    EXPECT_GE(lock, car->drivetrain.minSteerAngle);
    // Only between the two end stops does the side grip limit set the lock, so only there must v²
    // tan(lock) / wheelbase equal it.
    if (lock > car->drivetrain.minSteerAngle && lock < car->drivetrain.maxSteerAngle) {
      EXPECT_NEAR(v * v * std::tan(glm::radians(lock)) / wheelbase,
                  car->drivetrain.steerLateralLimit, 0.01F);
    }
  }
  EXPECT_LT(car->SteerLockAt(80.0F), 3.0F) << "a lane change, not a hairpin, at 80 km/h";
}

TEST_F(TruckHandling, ArrowSteeringWindsInAtSpeedAndSelfCentres) {
  Cruise(80.0F);
  Hold(80.0F, 1.0F);
  Steps(5);  // 0.1 s of a held arrow
  const float lock = car->SteerLockAt(car->speed());
  EXPECT_GT(car->steerAngle(), 0.0F);
  EXPECT_LT(car->steerAngle(), 0.3F * lock) << "a tap is a nudge";
  float worstG = 0.0F;
  for (int i = 0; i < 75; ++i) {  // held for 1.5 s
    Hold(80.0F, 1.0F);
    Steps(1);
    worstG = std::max(worstG, LateralG());
  }
  // Compared with the lock at the present speed, since the limit moves as the speed does.
  EXPECT_NEAR(car->steerAngle(), car->SteerLockAt(car->speed()), 0.05F);
  EXPECT_LT(worstG, 0.45F);
  EXPECT_GT(worstG, 0.1F);
  EXPECT_EQ(car->wheelSet().groundedCount(), car->wheelSet().count());
  Hold(80.0F, 0.0F);
  Steps(20);  // let go: back to the centre within 0.4 s
  EXPECT_NEAR(car->steerAngle(), 0.0F, 1e-4F);
}

// A player holds a lane on the arrow buttons alone: full left, nothing or full right.
TEST_F(TruckHandling, ArrowButtonsHoldTheLaneAtEightyKilometresAnHour) {
  Cruise(80.0F);
  body->Teleport({1.0F, truck->WorldPosition().y, truck->WorldPosition().z},
                 truck->WorldRotation());
  // Set again so that the run starts straight ahead at exactly 80 km/h, whatever Cruise left.
  body->SetVelocity({0.0F, 0.0F, 80.0F / 3.6F});
  float worst = 0.0F;
  for (int i = 0; i < 750; ++i) {  // 15 s
    const float x = truck->WorldPosition().x;
    const float drift = x + body->velocity().x * 1.0F;  // where it will be in a second
    // Steering on the predicted position stops it early: at x = 1 m and moving back at 0.9 m/s the
    // forecast is 0.1 m, so the arrow is already released.
    const float steer = drift > 0.25F ? -1.0F : (drift < -0.25F ? 1.0F : 0.0F);
    Hold(80.0F, steer);
    Steps(1);
    // The truck starts 1 m off centre, beyond the 0.9 m limit, so the first 3 s are not judged.
    if (i > 150) {
      worst = std::max(worst, std::abs(truck->WorldPosition().x));
    }
  }
  EXPECT_LT(worst, 0.9F) << "inside a 3.5 m lane";
  EXPECT_GT(car->speed(), 70.0F);
  EXPECT_LT(std::abs(Yaw(*truck)), 5.0F);
}

TEST_F(TruckHandling, ServiceBrakeStopsALoadedTruckAtNoMoreThanSixTenthsOfG) {
  Cruise(60.0F);
  const glm::vec3 from = truck->WorldPosition();
  Drive(0.0F, 1.0F);
  float peak = 0.0F;
  float last = car->speed();
  float frontDip = 0.0F;
  // The second condition ends the loop on an absurd peak, which the check below then fails.
  while (car->speed() > 0.5F && peak < 2.0F * kG) {
    Steps(5);
    const float now = car->speed();
    // Five steps are 0.1 s: a drop of 2 km/h gives 2 / 3.6 / 0.1 = 5.6 m/s², or 0.57 g.
    peak = std::max(peak, (last - now) / 3.6F / 0.1F);
    last = now;
    frontDip = std::max(frontDip,
                        car->wheelSet().suspensionLength(5) - car->wheelSet().suspensionLength(0));
  }
  EXPECT_LE(peak / kG, 0.62F);
  EXPECT_GE(peak / kG, 0.4F);
  const float metres = glm::length(truck->WorldPosition() - from);
  // From 16.7 m/s, a steady 0.6 g stops in about 24 m and 0.4 g in about 35 m.
  EXPECT_GT(metres, 20.0F);
  EXPECT_LT(metres, 40.0F);
  EXPECT_GT(frontDip, 0.01F) << "weight moves onto the front axle";
}

TEST_F(TruckHandling, HardTurnLeansTheBodyOutwardsAndLoadsTheOuterWheels) {
  Cruise(40.0F);
  for (int i = 0; i < 300; ++i) {
    Hold(40.0F, 1.0F);
    Steps(1);
  }
  // Turning right: the body leans left (its right side rises), the left springs squat.
  EXPECT_GT(Roll(), 1.0F);
  EXPECT_LT(Roll(), 8.0F);
  const WheelSet& w = car->wheelSet();
  // A shorter spring is a more heavily loaded one.
  EXPECT_LT(w.suspensionLength(2), w.suspensionLength(3)) << "left rear carries more";
  EXPECT_EQ(w.groundedCount(), w.count());
}

TEST_F(TruckHandling, LockedRearWheelsSlide) {
  Cruise(50.0F);
  Drive(0.0F, 0.0F, 0.0F, true);
  // Only 0.2 s, so the skid is read while the truck is still moving.
  Steps(10);
  const WheelSet& w = car->wheelSet();
  EXPECT_LT(w.skid(4), 0.99F) << "handbrake wheels past their grip";
  EXPECT_NEAR(w.skid(0), 1.0F, 1e-3F) << "the free front wheels still roll";
}

TEST_F(TruckHandling, GearLabelTellsReverseAndNeutralFromTheForwardGears) {
  EXPECT_EQ(GearLabel(*car), "N") << "engine off";
  car->StartEngine();
  car->SetSemiAutomaticGear(true);
  EXPECT_EQ(GearLabel(*car), "1");
  car->SetGear(3);
  // The label counts from 1 and the gear index from 0.
  EXPECT_EQ(GearLabel(*car), "4");
  car->ShiftUp();
  EXPECT_EQ(GearLabel(*car), "N") << "clutch open";
  // Drops the change begun by ShiftUp; a direction change is refused while one is running.
  car->SetGear(0);
  ASSERT_TRUE(car->SetDirection(-1));
  Drive(1.0F);
  Steps(150);
  EXPECT_EQ(GearLabel(*car), "R");
  EXPECT_LT(car->forwardSpeed(), -2.0F);
  // speed() carries no sign, unlike forwardSpeed().
  EXPECT_GT(car->speed(), 2.0F);
}

}  // namespace
}  // namespace bv::test
