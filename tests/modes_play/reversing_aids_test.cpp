#include <cmath>

#include "core/game_manager.h"
#include "modes/reversing_aids.h"
#include "modes/rig_top_down_framing.h"
#include "platform/settings/in_memory_settings_store.h"
#include "tests/modes_play/training_vehicle_fixture.h"

namespace bv::test {
namespace {

// Sideways offset of `p` from the line through `origin` along `forward` (+ right, metres).
float Side(const glm::vec3& p, const glm::vec3& origin, const glm::vec3& forward) {
  const glm::vec3 f = glm::normalize(glm::vec3(forward.x, 0.0F, forward.z));
  const glm::vec3 right(f.z, 0.0F, -f.x);
  return glm::dot(p - origin, right);
}

glm::vec3 Mid(const glm::vec3& a, const glm::vec3& b) {
  return (a + b) * 0.5F;
}

/// The training truck on the pad with the reversing aids of a checkpoint level.
class ReversingAidsTest : public TrainingVehicleFixture {
 protected:
  void SetUp() override {
    store = &engine.SetService<SettingsStore>(std::make_shared<InMemorySettingsStore>());
    TrainingVehicleFixture::SetUp();
    GameManager::Instance(engine).CurrentMode = "parkingmode";
  }
  ReversingAids& Aids() {
    if (aids == nullptr) {
      aids = &engine.CreateObject("ReversingAids").AddComponent<ReversingAids>();
    }
    return *aids;
  }
  /// Backs up on a light throttle with the steering held, for `steps` physics steps.
  void Reverse(float steer, int steps) {
    car->SetDirection(-1);
    Drive(0.35F, 0.0F, steer);
    Steps(steps);
  }

  SettingsStore* store = nullptr;
  ReversingAids* aids = nullptr;
};

TEST_F(ReversingAidsTest, ShowNothingWhileDrivingForward) {
  Spawn(Rig::SemiTrailer1);
  ReversingAids& a = Aids();
  Drive(0.4F, 0.0F, 0.5F);
  Steps(60);
  EXPECT_TRUE(a.tractorLeft().empty());
  EXPECT_TRUE(a.trailerLeft().empty());
  EXPECT_EQ(a.shownAngle(), 0.0F);
}

// Backing straight: both pairs of lines run straight back from the rear corners, a truck's
// width apart, the trailer's from its own tail.
TEST_F(ReversingAidsTest, StraightBackFromTheRearCorners) {
  Spawn(Rig::SemiTrailer1);
  ReversingAids& a = Aids();
  car->SetDirection(-1);
  Drive(0.0F, 1.0F);
  Steps(30);
  ASSERT_EQ(a.tractorLeft().size(), static_cast<std::size_t>(ReversingAids::kDashes + 1));
  ASSERT_EQ(a.trailerRight().size(), a.tractorLeft().size());
  const glm::vec3 origin = truck->WorldPosition();
  const glm::vec3 forward = truck->Forward();
  for (std::size_t i = 0; i < a.tractorLeft().size(); ++i) {
    EXPECT_NEAR(Side(a.tractorLeft()[i], origin, forward),
                -Side(a.tractorRight()[i], origin, forward), 0.05F);
    EXPECT_NEAR(Side(a.trailerLeft()[i], origin, forward), -1.27F, 0.1F) << i;
  }
  EXPECT_NEAR(glm::distance(a.trailerLeft().front(), a.trailerLeft().back()), ReversingAids::kReach,
              0.2F);
  // The trailer's tail is where its lines begin: the trailer's rear end.
  const float tail = glm::dot(Mid(a.trailerLeft().front(), a.trailerRight().front()) - origin,
                              glm::normalize(forward));
  EXPECT_NEAR(tail, -TrainingVehicleRearReach(TrainingVehicle(), TrainingHitch::SemiTrailer1),
              0.3F);
  EXPECT_NEAR(a.shownAngle(), 0.0F, 1.0F);
}

// Steering right while reversing takes the tractor's tail right and pushes a single trailer's
// tail left, the way players find hard to learn; the lines say so before it happens, and
// where the trailer's tail really goes follows its line.
TEST_F(ReversingAidsTest, LinesForetellWhereTheTailsGo) {
  struct Case {
    Rig rig;
    float steer;
  };
  for (const Case c :
       {Case{Rig::SemiTrailer1, 0.6F}, Case{Rig::SemiTrailer1, -0.6F}, Case{Rig::Double, 0.5F}}) {
    SCOPED_TRACE(std::string(RigName(c.rig)) + " steer " + std::to_string(c.steer));
    if (truck != nullptr) {
      engine.Destroy(*truck);
      Steps(1);
    }
    Spawn(c.rig);
    ReversingAids& a = Aids();
    car->SetDirection(-1);
    Drive(0.0F, 1.0F, c.steer);
    Steps(60);  // the wheels turn in at a standstill
    const glm::vec3 origin = truck->WorldPosition();
    const glm::vec3 forward = truck->Forward();
    const float sign = c.steer > 0.0F ? 1.0F : -1.0F;
    ASSERT_FALSE(a.trailerLeft().empty());
    const glm::vec3 tractorEnd = Mid(a.tractorLeft().back(), a.tractorRight().back());
    EXPECT_GT(sign * Side(tractorEnd, origin, forward), 1.0F)
        << "the tractor's tail follows the wheel";
    // Where the lines say the trailer's tail will be after 4 m of reversing.
    const int at = 4;
    const glm::vec3 predicted = Mid(a.trailerLeft()[at], a.trailerRight()[at]);
    const glm::vec3 start = Mid(a.trailerLeft().front(), a.trailerRight().front());
    const GameObject* last = Trailer(c.rig == Rig::Double ? 1 : 0);
    const glm::vec3 tailOffset = start - last->WorldPosition();
    const glm::vec3 tailLocal = glm::inverse(last->WorldRotation()) * tailOffset;
    Reverse(c.steer, 0);
    float moved = 0.0F;
    glm::vec3 tail = start;
    for (int step = 0; step < 1500 && moved < 4.0F * ReversingAids::kReach / ReversingAids::kDashes;
         ++step) {
      Steps(1);
      const glm::vec3 now = last->WorldPosition() + last->WorldRotation() * tailLocal;
      moved += glm::length(glm::vec3(now.x - tail.x, 0.0F, now.z - tail.z));
      tail = now;
    }
    EXPECT_LT(glm::distance(glm::vec2(tail.x, tail.z), glm::vec2(predicted.x, predicted.z)), 0.8F);
    if (c.rig == Rig::SemiTrailer1) {
      EXPECT_LT(sign * Side(predicted, start, forward), -0.2F)
          << "a single trailer's tail goes the other way";
    }
    Drive(0.0F, 1.0F);
    Steps(30);
  }
}

TEST_F(ReversingAidsTest, SwitchesAreStoredAndHideTheirAid) {
  store->SetString(ReversingAids::kTrailerAngleKey, "No");
  Spawn(Rig::SemiTrailer1);
  ReversingAids& a = Aids();
  EXPECT_TRUE(a.guideLinesOn());
  EXPECT_FALSE(a.trailerAngleOn()) << "read from the store";
  car->SetDirection(-1);
  Drive(0.0F, 1.0F, 0.5F);
  Steps(40);
  EXPECT_FALSE(a.tractorLeft().empty());
  EXPECT_EQ(a.shownAngle(), 0.0F);
  a.SetGuideLines(false);
  a.SetTrailerAngle(true);
  Steps(2);
  EXPECT_TRUE(a.tractorLeft().empty());
  EXPECT_TRUE(a.trailerLeft().empty());
  EXPECT_NE(a.shownAngle(), 0.0F);
  EXPECT_EQ(store->GetString(ReversingAids::kGuideLinesKey), "No");
  EXPECT_EQ(store->GetString(ReversingAids::kTrailerAngleKey), "Yes");
}

TEST_F(ReversingAidsTest, DarkInRouteLevelsAndOnceTheTruckIsFrozen) {
  Spawn(Rig::SemiTrailer1);
  car->SetDirection(-1);
  Drive(0.0F, 1.0F, 0.5F);
  GameManager::Instance(engine).CurrentMode = "brimvalemode";
  ReversingAids& route = Aids();
  Steps(20);
  EXPECT_TRUE(route.tractorLeft().empty());
  EXPECT_EQ(route.shownAngle(), 0.0F);

  engine.Destroy(route.gameObject());
  aids = nullptr;
  GameManager::Instance(engine).CurrentMode = "parkingmode";
  ReversingAids& checkpoint = Aids();
  Steps(2);
  ASSERT_FALSE(checkpoint.tractorLeft().empty());
  body->SetKinematic(true);  // what a finished level does to the truck
  Steps(2);
  EXPECT_TRUE(checkpoint.tractorLeft().empty());
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

// The top-down view frames the middle of the rig: the bare tractor, a semi-trailer and the
// double each move the centre back by half of what trails behind.
TEST_F(TrainingVehicleFixture, TopDownViewFramesTheWholeRig) {
  const std::pair<Rig, TrainingHitch> rigs[] = {
      // The bare tractor after a rig: the view comes back down to the camera's own height.
      {Rig::SemiTrailer2, TrainingHitch::SemiTrailer2},
      {Rig::TractorOnly, TrainingHitch::None},
      {Rig::Double, TrainingHitch::Double}};
  engine.CreateObject("Framing").AddComponent<RigTopDownFraming>();
  for (const auto& [rig, hitch] : rigs) {
    SCOPED_TRACE(RigName(rig));
    if (truck != nullptr) {
      engine.Destroy(*truck);
      Steps(1);
    }
    Spawn(rig);
    FollowCamera* camera = registry->activePlayerCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetTarget(truck);
    camera->SetMode(CameraMode::TopDown);
    Steps(2);
    const TrainingVehicleDesign& d = TrainingVehicle();
    const float expected =
        rig == Rig::TractorOnly
            ? 0.0F
            : (TrainingVehicleFrontReach(d) - TrainingVehicleRearReach(d, hitch)) * 0.5F;
    EXPECT_NEAR(camera->topDownFocus.z, expected, 0.3F);
    EXPECT_NEAR(camera->topDownFocus.x, 0.0F, 0.05F);
    // The camera stands over that point, high enough that the rig fills no more than the
    // middle 60 % of the 60-degree view.
    const glm::vec3 over = truck->WorldPosition() + truck->WorldRotation() * camera->topDownFocus;
    EXPECT_NEAR(camera->gameObject().WorldPosition().z, over.z, 0.3F);
    const float rigLength = TrainingVehicleFrontReach(d) + TrainingVehicleRearReach(d, hitch);
    const float view = 2.0F * camera->topDownHeight * std::tan(glm::radians(30.0F));
    if (rig == Rig::TractorOnly) {
      EXPECT_FLOAT_EQ(camera->topDownHeight, 35.0F) << "the camera's own height";
    } else {
      EXPECT_GE(view * 0.6F, rigLength);
      EXPECT_LT(camera->topDownHeight, 80.0F);
    }
  }
}

}  // namespace
}  // namespace bv::test
