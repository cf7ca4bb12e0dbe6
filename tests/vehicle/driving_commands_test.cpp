/*
 * Checks the automation commands that report on, steer and move the player's truck. Each test
 * sends a JSON request through Run, which finds the handler by its command name and returns the
 * reply, then compares the reply with the state of the vehicle and registry. Input sent by command
 * is held in the registry and keeps driving the truck over later steps until another command
 * changes it.
 */
#include <gtest/gtest.h>

#include "platform/automation/command_registry.h"
#include "platform/automation/driving_commands.h"
#include "platform/vehicle/trailer.h"
#include "truck_fixture.h"

namespace bv::test {
namespace {

class DrivingCommands : public TruckFixture {
 protected:
  void SetUp() override {
    // GoogleTest calls only the overriding SetUp, so the base one has to be called here, before
    // the commands are bound to the engine.
    TruckFixture::SetUp();
    AddDrivingCommands(commands, engine);
  }
  CommandReply Run(const nlohmann::json& request) {
    const CommandHandler* handler = commands.Find(request.at("cmd").get<std::string>());
    // ASSERT_NE cannot be used in a function that returns a value. EXPECT_NE carries on after a
    // failure, so the next line still has to deal with a null handler.
    EXPECT_NE(handler, nullptr);
    return handler != nullptr ? (*handler)(request) : CommandReply::Fail("none");
  }
  CommandRegistry commands;
};

TEST_F(DrivingCommands, VehicleReportsThePlayerTruck) {
  const CommandReply r = Run({{"cmd", "vehicle"}});
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.fields["exists"].get<bool>());
  EXPECT_EQ(r.fields["position"].size(), 3U);
  EXPECT_NEAR(r.fields["yaw"].get<float>(), 0.0F, 1.0F);
  EXPECT_FALSE(r.fields["engineRunning"].get<bool>());
  EXPECT_EQ(r.fields["gear"].get<int>(), 0);
  EXPECT_EQ(r.fields["direction"].get<int>(), 1);
  EXPECT_FALSE(r.fields["changingGear"].get<bool>());
  EXPECT_FLOAT_EQ(r.fields["drag"].get<float>(), 0.05F);
  EXPECT_FALSE(r.fields["kinematic"].get<bool>());
  EXPECT_EQ(r.fields["controllerType"], "TouchButtons");
  EXPECT_EQ(r.fields["camera"]["mode"], "ThirdPerson");
  EXPECT_FLOAT_EQ(r.fields["camera"]["distance"].get<float>(), 14.0F);

  // A missing truck is a valid answer for "vehicle", which succeeds with exists set to false, but
  // an error for "input", which has nothing to drive.
  engine.DestroyImmediate(*truck);
  const CommandReply gone = Run({{"cmd", "vehicle"}});
  ASSERT_TRUE(gone.ok);
  EXPECT_FALSE(gone.fields["exists"].get<bool>());
  const CommandReply noDriver = Run({{"cmd", "input"}, {"throttle", 0.5}});
  EXPECT_FALSE(noDriver.ok) << "input without a vehicle is not held for a later one";
  EXPECT_FALSE(registry->scriptedInput().has_value());
}

TEST_F(DrivingCommands, InputIsHeldAndChecked) {
  car->StartEngine();
  car->SetSemiAutomaticGear(true);
  ASSERT_TRUE(Run({{"cmd", "input"}, {"throttle", 1.0}, {"steer", -0.25}}).ok);
  ASSERT_TRUE(registry->scriptedInput().has_value());
  EXPECT_EQ(registry->scriptedInput()->throttle, 1.0F);
  // A request changes only the fields it names, so throttle and steer keep their values from the
  // request before.
  ASSERT_TRUE(Run({{"cmd", "input"}, {"handbrake", true}}).ok);
  EXPECT_EQ(registry->scriptedInput()->throttle, 1.0F) << "held until changed";
  EXPECT_EQ(registry->scriptedInput()->steer, -0.25F);
  EXPECT_TRUE(registry->scriptedInput()->handbrake);
  // Refused whole, never clamped or half applied: the held input stays as it was.
  for (const nlohmann::json& refused : {
           nlohmann::json{{"cmd", "input"}, {"brake", "full"}},
           nlohmann::json{{"cmd", "input"}, {"handbrake", 1}},
           nlohmann::json{{"cmd", "input"}, {"throttle", 3.0}},
           nlohmann::json{{"cmd", "input"}, {"steer", -1.5}},
           nlohmann::json{{"cmd", "input"}, {"brake", 0.5}, {"steer", 1e300}},
           nlohmann::json{{"cmd", "input"}, {"throttle", nullptr}},
       }) {
    EXPECT_FALSE(Run(refused).ok) << refused.dump();
    EXPECT_EQ(registry->scriptedInput()->brake, 0.0F) << refused.dump();
    EXPECT_EQ(registry->scriptedInput()->throttle, 1.0F) << refused.dump();
  }
  // Only the handbrake is released. The throttle of 1 is still held from the first request and
  // brings the truck up to speed.
  ASSERT_TRUE(Run({{"cmd", "input"}, {"handbrake", false}}).ok);
  Steps(200);
  EXPECT_GT(Run({{"cmd", "vehicle"}}).fields["speed"].get<float>(), 10.0F);
}

TEST_F(DrivingCommands, TeleportPutsTruckAndTrailerAtRestAtTheObject) {
  car->StartEngine();
  Drive(1.0F);
  Steps(100);
  GameObject* trailer = engine.FindPath(physics_test_scene::kTrailer);
  // Taken before the jump, as the trailer must arrive at the same distance from the truck.
  const float gap = glm::length(trailer->WorldPosition() - truck->WorldPosition());
  const CommandReply r = Run({{"cmd", "teleport"},
                              {"path", std::string(physics_test_scene::kTerrain)},
                              {"offset", {0.0, 4.0, -30.0}}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(truck->WorldPosition().x, 70.0F, 1e-3F);
  EXPECT_NEAR(truck->WorldPosition().z, -30.0F, 1e-3F);
  // Read with no step in between, so the teleport itself must clear the speed gained above.
  EXPECT_LT(glm::length(body->velocity()), 1e-3F);
  EXPECT_NEAR(glm::length(trailer->WorldPosition() - truck->WorldPosition()), gap, 0.01F);
  Drive(0.0F, 1.0F);
  Steps(150);
  // The steps after the jump show that the hitch still holds: a trailer that had come loose could
  // drift further than 0.3 from its old distance.
  EXPECT_LT(glm::length(trailer->WorldPosition() - truck->WorldPosition()), gap + 0.3F);

  // The three failures are an object that does not exist, no path at all, and an offset with two
  // numbers where three are needed.
  EXPECT_FALSE(Run({{"cmd", "teleport"}, {"path", "Nowhere"}}).ok);
  EXPECT_FALSE(Run({{"cmd", "teleport"}}).ok);
  EXPECT_FALSE(Run({{"cmd", "teleport"}, {"path", "Ramp"}, {"offset", {1, 2}}}).ok);
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

TEST_F(DrivingCommands, TeleportAfterTheTrailerWasRemoved) {
  GameObject* trailer = engine.FindPath(physics_test_scene::kTrailer);
  ASSERT_NE(car->trailer(), nullptr);
  // The pointer from FindPath must not be used after this. The car has to drop its own link as
  // well, or the teleport would try to move a destroyed trailer.
  engine.DestroyImmediate(*trailer);
  EXPECT_EQ(car->trailer(), nullptr);
  const CommandReply r =
      Run({{"cmd", "teleport"}, {"path", std::string(physics_test_scene::kRamp)}});
  ASSERT_TRUE(r.ok) << r.error;
  Steps(10);
  // Without an offset the truck lands at the object itself; the 0.5 leaves room for settling
  // during the ten steps.
  EXPECT_NEAR(truck->WorldPosition().x, -40.0F, 0.5F);
}

}  // namespace
}  // namespace bv::test
