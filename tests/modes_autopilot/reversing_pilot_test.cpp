// The reversing pilot on a plain yard in process: the test truck with one or two trailers
// backs along a path into a bay, and the parking judgement of the checkpoint modes (the
// tractor's X within 0.4 m of the bay's, its heading within 5.625 degrees) must hold.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/truck_template.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/flat_ground.h"
#include "scenarios/physics_test_scene.h"
#include "tests/modes_autopilot/articulated_pilot.h"
#include "tests/modes_autopilot/checkpoint_course.h"
#include "tests/modes_autopilot/course_runner.h"
#include "tests/modes_autopilot/truck_geometry.h"

namespace bv::test {
namespace {

constexpr std::string_view kYard = "ArticulatedYard";
constexpr const char* kSecondTrailer = "SecondTrailer";
constexpr float kStep = 0.02F;

struct BayCase {
  const char* name;
  int trailers;
  /// The bay: where the tractor's origin must stop (x, z) and the heading it must have
  /// there (degrees); the truck starts at the origin facing +Z and backs in.
  glm::vec2 bay;
  float bayYaw;
  /// Backed on full lock first until the first hitch folds this far (degrees).
  float foldFirst = 0.0F;
};

void PrintTo(const BayCase& c, std::ostream* os) {
  *os << c.name;
}

class ReversingPilot : public ::testing::TestWithParam<BayCase> {
 public:
  void SetUp() override {
    const int trailers = GetParam().trailers;
    engine.RegisterScene(std::string(kYard), [trailers](Scene& scene) {
      PhysicsTestSceneOptions options;
      options.trafficDensity = 0.0F;
      options.trailer = trailers >= 1;
      BuildPhysicsTestScene(scene, options);
      if (trailers < 2) {
        return;
      }
      // A second semi-trailer on a fifth wheel over the first one's axles (a B-double).
      GameObject* first = scene.FindRoot(physics_test_scene::kTrailer);
      SemiTrailerLayout layout;
      layout.length = 9.0F;
      layout.boxSize.z = 9.0F;
      layout.kingpinAhead = 3.8F;
      GameObject& second = scene.CreateRoot(kSecondTrailer);
      const float coupling = -3.9F;
      second.local().position =
          first->local().position + glm::vec3(0.0F, 0.0F, coupling - KingpinPosition(layout).z);
      BuildSemiTrailer(second, layout);
      auto& joint = second.AddComponent<ConfigurableJoint>();
      joint.connectedBody = first;
      joint.anchor = KingpinPosition(layout);
      joint.angularXLimit = 12.0F;
      joint.angularZLimit = 4.0F;
      joint.solverIterations = 40;
      joint.SetAngularYLimit(70.0F);
    });
    ASSERT_TRUE(engine.LoadSceneNow(kYard));
    world = engine.GetService<PhysicsWorld>();
    registry = engine.GetService<VehicleRegistry>();
    truck = engine.FindPath(physics_test_scene::kTruck);
    ASSERT_NE(truck, nullptr);
    for (const char* name : {physics_test_scene::kTrailer.data(), kSecondTrailer}) {
      if (GameObject* t = engine.FindPath(name); t != nullptr) {
        trailerObjects.push_back(t);
      }
    }
    ASSERT_EQ(trailerObjects.size(), static_cast<std::size_t>(trailers));
    car = truck->GetComponent<CarController>();
    Steps(50);  // settle on the suspension
    geometry = MeasureGeometry(*truck, trailerObjects);
    ASSERT_EQ(geometry.units.size(), static_cast<std::size_t>(trailers) + 1);
  }

  void Steps(int n) { scenarios::RunPhysicsSteps(clock, engine, *world, n, kStep); }

  std::vector<TruckPose> Poses() const {
    std::vector<TruckPose> poses{GroundPose(*truck)};
    for (const GameObject* t : trailerObjects) {
      poses.push_back(GroundPose(*t));
    }
    return poses;
  }

  VirtualClock clock;
  Engine engine{clock};
  PhysicsWorld* world = nullptr;
  VehicleRegistry* registry = nullptr;
  GameObject* truck = nullptr;
  CarController* car = nullptr;
  std::vector<const GameObject*> trailerObjects;
  ArticulatedGeometry geometry;
};

/// The yard's truck as the course runner drives it.
class YardTruck : public TruckIo {
 public:
  explicit YardTruck(ReversingPilot& yard) : yard_(yard) {}
  std::vector<TruckPose> Poses(int /*rig*/) override {
    std::vector<TruckPose> poses = yard_.Poses();
    poses[0].speed = yard_.car->speed() / 3.6F;
    return poses;
  }
  int Direction() override { return yard_.car->direction(); }
  bool PressDirection(int direction) override { return yard_.car->SetDirection(direction); }
  void Controls(const DriveControls& c) override {
    yard_.registry->SetScriptedInput(DrivingInput{c.throttle, c.brake, c.steer, c.handbrake});
  }
  double Step(int frames) override {
    yard_.Steps(frames * 5 / 6);  // physics steps of 1/50 s for frames of 1/60 s
    seconds_ += frames / 60.0;
    return seconds_;
  }
  bool TrailerPicked() override { return true; }
  std::string Verdict() override { return ""; }

 private:
  ReversingPilot& yard_;
  double seconds_ = 0.0;
};

TEST_P(ReversingPilot, BacksTheRearmostTrailerIntoTheBayStraightAndCentred) {
  const BayCase& c = GetParam();
  car->StartEngine();
  car->SetSemiAutomaticGear(true);
  ASSERT_TRUE(car->SetDirection(-1));
  if (c.foldFirst > 0.0F) {
    registry->SetScriptedInput(DrivingInput{0.4F, 0.0F, 1.0F, false});
    for (int i = 0; i < 1000 && std::abs(AngleDifference(Poses()[0].yawDegrees,
                                                         Poses()[1].yawDegrees)) < c.foldFirst;
         ++i) {
      Steps(1);
    }
    registry->SetScriptedInput(DrivingInput{0.0F, 1.0F, 0.0F, false});
    Steps(100);
    ASSERT_GE(std::abs(AngleDifference(Poses()[0].yawDegrees, Poses()[1].yawDegrees)), c.foldFirst);
  }
  // Backed as a checkpoint level's final leg is: the rearmost axle from where it stands into
  // the bay's line and straight along it, re-planned after pulling a folded chain straight,
  // and out and in again when it stops off the line.
  const glm::vec2 bayForward(std::sin(c.bayYaw * 0.017453292F), std::cos(c.bayYaw * 0.017453292F));
  const CourseLeg leg{true, {CourseTarget{c.bay, c.bayYaw, CourseTarget::Kind::Final}}};
  YardTruck yard(*this);
  const CourseResult run = DriveCourse(yard, {leg}, CourseRigs{geometry, geometry}, true, 120.0);
  Steps(100);  // brakes held: the truck stands

  const TruckPose end = GroundPose(*truck);
  const float along = glm::dot(end.position - c.bay, bayForward);
  const glm::vec2 side = end.position - c.bay - bayForward * along;
  std::printf(
      "[reversing] %s: %.1f s, tractor %.2f m off the bay line, %.2f deg off, %.1f m "
      "short; %d pulls;%s\n",
      c.name, run.seconds, static_cast<double>(glm::length(side)),
      static_cast<double>(AngleDifference(end.yawDegrees, c.bayYaw)), static_cast<double>(along),
      run.pulls, run.log.c_str());
  EXPECT_TRUE(run.verdict.empty()) << run.verdict;
  EXPECT_LE(glm::length(side), 0.4F) << "tractor beside the bay's line";
  EXPECT_LE(std::abs(AngleDifference(end.yawDegrees, c.bayYaw)), 5.625F);
  EXPECT_LE(std::abs(along), 2.5F) << "tractor stopped away from the bay's middle";
  EXPECT_LT(car->speed(), 3.0F);
  EXPECT_EQ(run.pulls > 0, c.foldFirst > 0.0F) << "pulls forward to straighten the chain";
}

// Bays behind the start: straight back off the line, a quarter turn, an S into a bay
// beside the start.
INSTANTIATE_TEST_SUITE_P(
    Bays, ReversingPilot,
    ::testing::Values(BayCase{"NoTrailerSIntoTheNextBay", 0, {-6.0F, -30.0F}, 0.0F},
                      BayCase{"OneTrailerStraightBackOffTheLine", 1, {2.0F, -45.0F}, 0.0F},
                      BayCase{"OneTrailerQuarterTurn", 1, {-35.0F, -50.0F}, 90.0F},
                      BayCase{"OneTrailerSIntoTheNextBay", 1, {-12.0F, -60.0F}, 0.0F},
                      BayCase{"TwoTrailersStraightBackOffTheLine", 2, {1.5F, -55.0F}, 0.0F},
                      BayCase{"TwoTrailersSIntoTheNextBay", 2, {-10.0F, -80.0F}, 0.0F},
                      BayCase{"TwoTrailersQuarterTurn", 2, {-30.0F, -70.0F}, 90.0F},
                      // Folded past recovery by backing: it pulls forward, then backs in.
                      BayCase{"OneTrailerFoldedFirst", 1, {-20.0F, -60.0F}, 0.0F, 55.0F},
                      BayCase{"TwoTrailersFoldedFirst", 2, {-20.0F, -80.0F}, 0.0F, 55.0F}),
    [](const ::testing::TestParamInfo<BayCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bv::test
