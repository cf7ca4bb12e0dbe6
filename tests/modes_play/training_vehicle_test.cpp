#include <algorithm>
#include <cmath>

#include "modes/player_in_modes.h"
#include "platform/vehicle/trailer.h"
#include "tests/modes_play/training_vehicle_fixture.h"

namespace bv::test {
namespace {

constexpr float kG = 9.81F;

int Trailers(Rig rig) {
  return rig == Rig::TractorOnly ? 0 : rig == Rig::Double ? 2 : 1;
}

TEST(TrainingVehicleTemplate, CarriesItsPartsAsTheTrucksSetupExpects) {
  VirtualClock clock;
  Engine engine{clock};
  InstallVehicles(engine);
  RegisterTrainingVehicleResource(engine);
  engine.RegisterScene("Empty", [](Scene&) {});
  ASSERT_TRUE(engine.LoadSceneNow("Empty"));
  GameObject* truck = engine.Instantiate(training_vehicle::kResource);
  ASSERT_NE(truck, nullptr);
  // Built inactive, so the setup can drop trailers before any of them wakes in physics.
  EXPECT_FALSE(truck->activeSelf());
  EXPECT_EQ(truck->tag(), "Player");
  auto* player = truck->GetComponent<PlayerInModes>();
  ASSERT_NE(player, nullptr);
  struct Expect {
    const ObjectRef& field;
    const char* name;
    bool active;
  };
  const Expect parts[] = {
      {player->SemiTrailer1, training_vehicle::kSemiTrailer1, true},
      {player->SemiTrailer2, training_vehicle::kSemiTrailer2, false},
      {player->DoubleSemiTrailer, training_vehicle::kDoubleSemiTrailer, true},
      {player->LevelCompleteParticles, training_vehicle::kLevelCompleteParticles, false},
      {player->HeadLight, "HeadLight", false},
      {player->Flag, "Flag", false},
      {player->VehicleDriver, "VehicleDriver", false},
      {player->MyEagle, "MyEagle", false},
  };
  for (const Expect& e : parts) {
    ASSERT_NE(e.field.get(), nullptr) << e.name;
    EXPECT_EQ(e.field.get(), truck->FindChild(e.name)) << e.name;
    EXPECT_EQ(e.field.get()->activeSelf(), e.active) << e.name;
  }
  // Each trailer body is hitched to the body ahead of it; the double is two of them.
  GameObject* lead = truck->FindPath("DoubleSemiTrailer/LeadTrailer");
  GameObject* rear = truck->FindPath("DoubleSemiTrailer/RearTrailer");
  ASSERT_NE(lead, nullptr);
  ASSERT_NE(rear, nullptr);
  EXPECT_EQ(lead->GetComponent<ConfigurableJoint>()->connectedBody.get(), truck);
  EXPECT_EQ(rear->GetComponent<ConfigurableJoint>()->connectedBody.get(), lead);
  for (const char* t : {training_vehicle::kSemiTrailer1, training_vehicle::kSemiTrailer2}) {
    EXPECT_EQ(truck->FindChild(t)->GetComponent<ConfigurableJoint>()->connectedBody.get(), truck);
  }
  EXPECT_GT(player->VehicleCameraDistance, 7.5F);
  EXPECT_TRUE(truck->FindChild("DriverView") != nullptr &&
              truck->FindChild("WheelView") != nullptr);
}

class TrainingVehicleRigs : public TrainingVehicleFixture,
                            public ::testing::WithParamInterface<Rig> {};

// A standing truck must not twitch: from one physics step to the next the bodies keep still
// to a fraction of a millimetre, nothing wanders off over seconds, and the trailers sit on
// their fifth wheels.
TEST_P(TrainingVehicleRigs, StandsStillWithTheEngineOff) {
  Spawn(GetParam());
  car->StopEngine();
  Steps(150);  // settle on the springs
  std::vector<GameObject*> bodies{truck};
  for (int i = 0; i < Trailers(GetParam()); ++i) {
    bodies.push_back(Trailer(i));
  }
  std::vector<glm::vec3> start;
  start.reserve(bodies.size());
  for (const GameObject* b : bodies) {
    start.push_back(b->WorldPosition());
  }
  std::vector<glm::vec3> last = start;
  float worstStep = 0.0F;
  for (int step = 0; step < 150; ++step) {
    Steps(1);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      worstStep = std::max(worstStep, glm::length(bodies[i]->WorldPosition() - last[i]));
      last[i] = bodies[i]->WorldPosition();
    }
  }
  EXPECT_LT(worstStep, 0.0005F);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_LT(glm::length(last[i] - start[i]), 0.01F) << bodies[i]->name();
  }
  for (int i = 0; i < Trailers(GetParam()); ++i) {
    EXPECT_LT(HitchGap(i), 0.03F) << "trailer " << i;
  }
}

// Pulling away, a full-lock turn and a full stop: heavy (slower with every trailer, brakes at
// about half a g), the hitches hold without slack, and no wheel leaves the ground.
TEST_P(TrainingVehicleRigs, PullsTurnsAndStopsAsOne) {
  const Rig rig = GetParam();
  Spawn(rig);
  Steps(50);
  Drive(1.0F);
  Steps(250);
  const float after5s = car->speed();
  EXPECT_GT(after5s, 12.0F);
  // Not a sports car: the bare tractor is below 55 km/h after 5 s, a loaded rig below 40.
  EXPECT_LT(after5s, Trailers(rig) == 0 ? 55.0F : 40.0F);
  Steps(250);
  const float v0 = car->forwardSpeed() / 3.6F;
  Drive(0.0F, 1.0F);
  const glm::vec3 from = truck->WorldPosition();
  int steps = 0;
  while (car->speed() > 0.3F && steps < 1000) {
    Steps(1);
    ++steps;
  }
  const float distance = glm::length(truck->WorldPosition() - from);
  // Air brakes build up over a third of a second, then bite at 0.45 g or better.
  EXPECT_LT(distance, v0 * 0.35F + v0 * v0 / (2.0F * 0.45F * kG)) << "from " << v0 * 3.6F;
  EXPECT_GT(distance, v0 * v0 / (2.0F * 0.8F * kG));

  Drive(0.45F, 0.0F, 1.0F);
  float worstGap = 0.0F;
  float worstYaw = 0.0F;
  int airborne = 0;
  for (int step = 0; step < 750; ++step) {
    Steps(1);
    for (int i = 0; i < Trailers(rig); ++i) {
      worstGap = std::max(worstGap, HitchGap(i));
      worstYaw = std::max(worstYaw, std::abs(Hitch(i)->yawAngle()));
      const auto* t = Trailer(i)->GetComponent<bv::Trailer>();
      airborne += t->wheelSet().groundedCount() < t->wheelSet().count() ? 1 : 0;
    }
    airborne += car->wheelSet().groundedCount() < car->wheelSet().count() ? 1 : 0;
  }
  EXPECT_LT(worstGap, 0.05F);
  EXPECT_LT(worstYaw, TrainingVehicle().hitchYawLimit);
  EXPECT_EQ(airborne, 0);
  if (Trailers(rig) > 0) {
    EXPECT_GT(worstYaw, 5.0F) << "the trailer turns with the truck";
  }
}

INSTANTIATE_TEST_SUITE_P(Rigs, TrainingVehicleRigs,
                         ::testing::Values(Rig::TractorOnly, Rig::SemiTrailer1, Rig::SemiTrailer2,
                                           Rig::Double),
                         [](const ::testing::TestParamInfo<Rig>& p) {
                           return std::string(RigName(p.param));
                         });

// Picked up on the move: the trailer shows hitched straight behind the tractor and starts at
// its speed, so the truck rolls on instead of being yanked to a crawl.
TEST_F(TrainingVehicleFixture, TrailerShownOnTheMoveRollsOnHitched) {
  Spawn(Rig::SemiTrailer1, /*showRig=*/false);
  Drive(0.3F, 0.0F, 0.3F);
  Steps(200);
  Drive(0.0F);
  const float before = car->speed();
  ASSERT_GT(before, 4.0F);
  truck->FindChild(training_vehicle::kSemiTrailer1)->SetActive(true);
  Steps(1);
  EXPECT_GT(car->speed(), before * 0.8F);
  EXPECT_LT(std::abs(Hitch(0)->yawAngle()), 2.0F);
  Steps(25);
  EXPECT_LT(HitchGap(0), 0.03F);
  const glm::vec3 trailerVelocity = Trailer(0)->GetComponent<Rigidbody>()->velocity();
  EXPECT_GT(glm::dot(trailerVelocity, truck->Forward()), 0.5F);
}

// The rear trailer of the double brakes with the truck's pedal: a double stops about as
// quickly as the tractor with one trailer.
TEST_F(TrainingVehicleFixture, DoubleTrailerBrakesThroughTheChain) {
  Spawn(Rig::Double);
  Steps(50);
  Drive(1.0F);
  Steps(400);
  Drive(0.0F, 1.0F);
  const float v0 = car->forwardSpeed() / 3.6F;
  const glm::vec3 from = truck->WorldPosition();
  float worstGap = 0.0F;
  int steps = 0;
  while (car->speed() > 0.3F && steps < 1000) {
    Steps(1);
    worstGap = std::max(worstGap, HitchGap(1));
    ++steps;
  }
  const float decel = v0 * v0 / (2.0F * glm::length(truck->WorldPosition() - from));
  EXPECT_GT(decel, 0.4F * kG) << "from " << v0 * 3.6F << " km/h";
  EXPECT_LT(worstGap, 0.05F);
}

}  // namespace
}  // namespace bv::test
