// Every checkpoint level's course driven in process by the training truck on a bare, flat
// pad: the autopilot's legs, the pickup (the level's trailer appears hitched where the
// tractor meets the kingpin), the reversing into the final bay. The stop is judged as the
// game judges it (the tractor's X within 0.4 m of the bay's and its heading within 5.625
// degrees where the mode parks), the countdown must not run out, and no unit may cross a
// container or barrier of the level. It tells a course the truck cannot drive from a fault
// of the level scene, and runs in a second.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/flat_ground.h"
#include "scenes/checkpoint_levels.h"
#include "scenes/training_vehicle.h"
#include "tests/modes_autopilot/course_runner.h"
#include "tests/modes_autopilot/truck_geometry.h"

namespace bv::test {
namespace {

// The index into this array is the mode number: DryCase stores it, and the suites at the end of
// the file pass 0, 1 and 2 to CasesOf, so a reordering runs levels under another suite's name.
constexpr const char* kModes[] = {"trainingmode", "advtrainingmode", "parkingmode"};

// The level counts from one, as in the test's name and output; the test subtracts one to index the
// mode's list.
struct DryCase {
  int mode = 0;
  int level = 1;
};

// Loads the content on the first call and keeps the result in a function static, so pointers and
// references into it stay good for the whole run. A failed load is not retried: it prints its
// error once and each call returns null.
const CheckpointLevels* Levels() {
  static const std::optional<CheckpointLevels> levels = [] {
    std::string error;
    std::optional<CheckpointLevels> l =
        LoadCheckpointLevels(std::string(BRIMVALE_SOURCE_DIR) + "/content", error);
    if (!l) {
      std::cerr << "checkpoint levels: " << error << "\n";
    }
    return l;
  }();
  return levels ? &*levels : nullptr;
}

// Content that does not load still yields one case, so the suite has a test whose null check on
// Levels() reports the failure rather than no test at all.
std::vector<DryCase> CasesOf(int mode) {
  const CheckpointLevels* levels = Levels();
  const auto* list = levels != nullptr ? levels->ForMode(kModes[mode]) : nullptr;
  std::vector<DryCase> cases;
  for (std::size_t i = 0; i < (list != nullptr ? list->size() : 1U); ++i) {
    cases.push_back({mode, static_cast<int>(i) + 1});
  }
  return cases;
}

// Ground vectors hold world X in x and world Z in y: 0 degrees gives (0, 1), 90 degrees gives (1,
// 0).
glm::vec2 Facing(float yawDegrees) {
  const float a = yawDegrees * 0.017453292F;
  return {std::sin(a), std::cos(a)};
}

// A unit's ground rectangle: centre, forward, half length and half width.
struct Footprint {
  glm::vec2 centre;
  glm::vec2 forward;
  // x is the half length along `forward`, y the half width across it, the reverse of sizes given
  // as width by length.
  glm::vec2 half;
};

// Two rectangles are apart exactly when their projections on one of the four edge directions do
// not meet. For two units side by side, both 2.5 m wide and facing the same way, the reaches add
// up to 2.5 m: centres 2.6 m apart are clear, 2.4 m apart overlap. Edges that just touch count as
// overlapping.
bool Overlap(const Footprint& a, const Footprint& b) {
  // Separating axes of two rectangles.
  const glm::vec2 axes[] = {
      a.forward, {a.forward.y, -a.forward.x}, b.forward, {b.forward.y, -b.forward.x}};
  for (const glm::vec2& axis : axes) {
    // Half the length of the rectangle's shadow on the axis: each half extent counts by how far
    // its direction lines up with the axis.
    auto reach = [&](const Footprint& f) {
      const glm::vec2 side(f.forward.y, -f.forward.x);
      return std::abs(glm::dot(f.forward, axis)) * f.half.x +
             std::abs(glm::dot(side, axis)) * f.half.y;
    };
    if (std::abs(glm::dot(b.centre - a.centre, axis)) > reach(a) + reach(b)) {
      return false;
    }
  }
  return true;
}

/// The training truck on a bare pad, at the level's start.
class PadTruck : public TruckIo {
 public:
  // An early return leaves `car_` null, which ready() reports, so a test must ask ready() before
  // driving. The level is kept by reference and must outlive the truck.
  explicit PadTruck(const CheckpointLevel& level) : level_(level) {
    registry_ = &InstallVehicles(engine_);
    RegisterTrainingVehicleResource(engine_);
    engine_.RegisterScene("Pad", [](Scene& s) {
      scenarios::AddFlatGround(s.CreateRoot("Pad"), 300.0F, 300.0F);
      s.CreateRoot("VehicleCamera").AddComponent<FollowCamera>();
    });
    if (!engine_.LoadSceneNow("Pad")) {
      return;
    }
    world_ = engine_.GetService<PhysicsWorld>();
    truck_ = engine_.Instantiate(training_vehicle::kResource);
    if (truck_ == nullptr) {
      return;
    }
    truck_->local().position = {level.start.position.x, 0.3F, level.start.position.y};
    truck_->local().rotation = QuatFromEulerDegrees({0.0F, level.start.heading, 0.0F});
    namespace names = training_vehicle;
    for (const char* name :
         {names::kSemiTrailer1, names::kSemiTrailer2, names::kDoubleSemiTrailer}) {
      GameObject* o = truck_->FindChild(name);
      if (o == nullptr) {
        continue;
      }
      // The truck's template carries all the trailers; those the level does not use go, so that
      // none is in the way of the drive.
      if (level.trailer != name) {
        o->SetActive(false);
        engine_.Destroy(*o);
      } else {
        // With a pickup the trailer waits inactive until TrailerPicked() switches it on; without
        // one it is hitched from the start. If no name matches, `rig_` stays null and the tractor
        // drives alone.
        o->SetActive(!level.pickup.has_value());
        rig_ = o;
      }
    }
    if (rig_ != nullptr && level.trailer == names::kDoubleSemiTrailer) {
      // Lead trailer before rear: Poses() and the measured geometry both list the chain from the
      // tractor backwards.
      bodies_ = {rig_->FindChild(names::kLeadTrailer), rig_->FindChild(names::kRearTrailer)};
    } else if (rig_ != nullptr) {
      bodies_ = {rig_};
    }
    std::vector<const GameObject*> measured(bodies_.begin(), bodies_.end());
    // Measured before the first frame runs, while the units still stand as the template places
    // them, and even when the trailer is still waiting to be picked up.
    levelGeometry_ = MeasureGeometry(*truck_, measured);
    tractorGeometry_ = MeasureGeometry(*truck_, {});
    truck_->SetActive(true);
    car_ = truck_->GetComponent<CarController>();
    registry_->RegisterPlayerVehicle(*car_, true, true);
    car_->SetSemiAutomaticGear(true);
    // Comes last because Step() also checks contacts, which needs the bodies and `rig_` in place.
    // These six frames already count 0.1 s in `seconds_`.
    Step(6);
  }

  // The chain must have one unit for the tractor and one for each trailer body: 1 for a tractor
  // alone, 3 for the double trailer.
  bool ready() const {
    return car_ != nullptr && !tractorGeometry_.units.empty() &&
           levelGeometry_.units.size() == bodies_.size() + 1;
  }
  const ArticulatedGeometry& tractorGeometry() const { return tractorGeometry_; }
  const ArticulatedGeometry& levelGeometry() const { return levelGeometry_; }

  // Rig 0 is the tractor alone, rig 1 the level's chain. Until the trailer is hitched, rig 1 also
  // returns just the tractor, so the list can be shorter than the level geometry's units.
  std::vector<TruckPose> Poses(int rig) override {
    std::vector<TruckPose> poses{GroundPose(*truck_)};
    // The car reports km/h and the pose takes metres per second: 36 becomes 10.
    poses[0].speed = car_->speed() / 3.6F;
    if (rig == 1 && rig_ != nullptr && rig_->activeInHierarchy()) {
      for (const GameObject* b : bodies_) {
        poses.push_back(GroundPose(*b));
      }
    }
    return poses;
  }
  int Direction() override { return car_->direction(); }
  bool PressDirection(int direction) override { return car_->SetDirection(direction); }
  void Controls(const DriveControls& c) override {
    registry_->SetScriptedInput(DrivingInput{c.throttle, c.brake, c.steer, c.handbrake});
  }
  // Contacts are checked after every frame, not once per call, so a brief touch within a long step
  // is still caught. Returns the total time since the pad was built, not the length of this step.
  double Step(int frames) override {
    for (int i = 0; i < frames; ++i) {
      clock_.Advance(1.0 / 60.0);
      engine_.RunFrame();
      CheckContacts();
      seconds_ += 1.0 / 60.0;
    }
    return seconds_;
  }
  // Asking is also what hitches: the trailer is switched on during the call that first finds the
  // tractor in the trigger, and stays on. A level without a pickup gets its answer from the early
  // return, true if it has a trailer.
  bool TrailerPicked() override {
    // The game hitches the trailer when the tractor enters the pickup's 5 x 4 m trigger on
    // the kingpin; here the tractor's footprint stands for its colliders.
    if (rig_ == nullptr || !level_.pickup || rig_->activeInHierarchy()) {
      return rig_ != nullptr && rig_->activeInHierarchy();
    }
    const TrailerPickup& p = *level_.pickup;
    // The trigger's size is width by length, so its halves are swapped for the footprint: 5 x 4
    // becomes (2, 2.5).
    if (Overlap(TractorFootprint(),
                Footprint{
                    p.pose.position, Facing(p.pose.heading), {p.size.y * 0.5F, p.size.x * 0.5F}})) {
      rig_->SetActive(true);
    }
    return rig_->activeInHierarchy();
  }
  // Empty as long as nothing was touched; this pad never reports a completion, so any text from
  // here is a failure.
  std::string Verdict() override { return contact_; }

  /// The tractor's pose now.
  TruckPose Tractor() const { return GroundPose(*truck_); }
  float speedKmh() const { return car_->speed(); }

 private:
  Footprint TractorFootprint() const {
    const TruckPose p = GroundPose(*truck_);
    return Footprint{p.position, Facing(p.yawDegrees), {3.6F, 1.25F}};
  }
  // The first contact is kept and ends all further checks, so the message names where the trouble
  // began and not a later touch.
  void CheckContacts() {
    if (!contact_.empty()) {
      return;
    }
    std::vector<std::pair<std::string, Footprint>> units{{"tractor", TractorFootprint()}};
    if (rig_ != nullptr && rig_->activeInHierarchy()) {
      for (const GameObject* b : bodies_) {
        // The trailer's box collider, where it has one.
        const GameObject* box = b->FindChild("Box");
        const auto* collider = box != nullptr ? box->GetComponent<BoxCollider>() : nullptr;
        // The pose comes from the box where there is one, since its centre need not be the
        // trailer's origin. Without a collider, a rectangle of 11 by 2.5 m stands in.
        const TruckPose p = GroundPose(box != nullptr ? *box : *b);
        const glm::vec2 half = collider != nullptr
                                   ? glm::vec2(collider->size.z * 0.5F, collider->size.x * 0.5F)
                                   : glm::vec2(5.5F, 1.25F);
        units.emplace_back(b->name(), Footprint{p.position, Facing(p.yawDegrees), half});
      }
    }
    for (const GroundProp& prop : level_.props) {
      // Cones may be run over without failing the course.
      if (prop.kind == "cone") {
        continue;
      }
      // Full sizes are 12 by 2.5 m for a container and 3 by 0.6 m for every other kind that is not
      // a cone.
      const glm::vec2 half =
          prop.kind == "container" ? glm::vec2(6.0F, 1.25F) : glm::vec2(1.5F, 0.3F);
      const Footprint solid{prop.pose.position, Facing(prop.pose.heading), half};
      for (const auto& [name, f] : units) {
        if (Overlap(f, solid)) {
          char text[160];
          std::snprintf(text, sizeof text, "the %s touched the %s at (%.1f, %.1f)", name.c_str(),
                        prop.kind.c_str(), static_cast<double>(prop.pose.position.x),
                        static_cast<double>(prop.pose.position.y));
          contact_ = text;
          return;
        }
      }
    }
  }

  const CheckpointLevel& level_;
  VirtualClock clock_;
  // Declared after the clock it is built on, so it is constructed later and destroyed first. The
  // pointers below refer to objects reached through the engine and are not deleted here.
  Engine engine_{clock_};
  VehicleRegistry* registry_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  GameObject* truck_ = nullptr;
  GameObject* rig_ = nullptr;
  std::vector<GameObject*> bodies_;
  CarController* car_ = nullptr;
  ArticulatedGeometry tractorGeometry_;
  ArticulatedGeometry levelGeometry_;
  std::string contact_;
  double seconds_ = 0.0;
};

class CourseDryRun : public ::testing::TestWithParam<DryCase> {};

TEST_P(CourseDryRun, TheTruckCanDriveTheCourseIntoTheBayWithinTheCountdown) {
  const CheckpointLevels* levels = Levels();
  ASSERT_NE(levels, nullptr) << "content/checkpoint_levels.json does not load";
  const std::string mode = kModes[GetParam().mode];
  const CheckpointLevel& level =
      levels->ForMode(mode)->at(static_cast<std::size_t>(GetParam().level - 1));
  PadTruck truck(level);
  ASSERT_TRUE(truck.ready()) << "the training truck with " << level.trailer << " is not built";
  const std::vector<CourseLeg> legs = PlanCourse(level, truck.tractorGeometry().units[0].coupling);
  // The flag is true when there is no pickup, the same condition under which the constructor left
  // the trailer active.
  const CourseResult run =
      DriveCourse(truck, legs, CourseRigs{truck.tractorGeometry(), truck.levelGeometry()},
                  !level.pickup.has_value(), level.time);

  const TruckPose end = truck.Tractor();
  const CheckpointBay& bay = level.final;
  // Offsets run along world X and Z, which is beside and along the bay when it faces 0 or 180
  // degrees.
  const float sideways = end.position.x - bay.box.pose.position.x;
  const float along = end.position.y - bay.box.pose.position.y;
  // Signed and taken the short way round, so 359 against 3 degrees is -4 and the limit below holds
  // across north.
  const float turned = AngleDifference(end.yawDegrees, bay.box.pose.heading);
  // Printed ahead of the checks, so a failed course still shows how far off the truck ended.
  std::printf(
      "[course] %s %d \"%s\": %s after %.0f s of %d, %d pulls;%s; tractor %.2f m beside "
      "the bay, %.1f m along, %.1f deg\n",
      mode.c_str(), GetParam().level, level.title.c_str(),
      run.verdict.empty() ? "in the bay" : run.verdict.c_str(), run.seconds, level.time, run.pulls,
      run.log.c_str(), static_cast<double>(sideways), static_cast<double>(along),
      static_cast<double>(turned));
  // Here an empty verdict is the good outcome, unlike in the test on the game binary, which waits
  // for "completed".
  ASSERT_TRUE(run.verdict.empty()) << run.verdict;
  EXPECT_LE(run.seconds, level.time);
  EXPECT_LE(std::abs(along), bay.box.size.y * 0.5F) << "the tractor stopped outside the final box";
  // Training mode only asks for the tractor to be within the box's width, and its heading is not
  // checked; the other modes get the tight parking limits.
  EXPECT_LE(std::abs(sideways), mode == "trainingmode" ? bay.box.size.x * 0.5F : 0.4F);
  if (mode != "trainingmode") {
    EXPECT_LE(std::abs(turned), 5.625F);
  }
  EXPECT_LT(truck.speedKmh(), 3.0F);
}

// The name needs only the level, since the suite's prefix tells the mode; GoogleTest wants names
// unique within a suite and made of letters, digits and underscores, which rules out the level's
// title.
std::string CaseName(const ::testing::TestParamInfo<DryCase>& param) {
  return "Level" + std::to_string(param.param.level);
}

INSTANTIATE_TEST_SUITE_P(Training, CourseDryRun, ::testing::ValuesIn(CasesOf(0)), CaseName);
INSTANTIATE_TEST_SUITE_P(AdvTraining, CourseDryRun, ::testing::ValuesIn(CasesOf(1)), CaseName);
INSTANTIATE_TEST_SUITE_P(Parking, CourseDryRun, ::testing::ValuesIn(CasesOf(2)), CaseName);

}  // namespace
}  // namespace bv::test
