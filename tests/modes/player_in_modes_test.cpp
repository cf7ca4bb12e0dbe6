/*
 * Drives PlayerInModes on a truck in the physics test scene and checks how it sets up trailers,
 * camera, lamps and cosmetics, and how it judges bays and checkpoints. A test writes any stored
 * settings it needs, then calls Start, which loads the scene, builds a handler with its levels,
 * and only then adds the player and calls SetupVehicle. Most judging tests hand trigger callbacks
 * straight to the player at an exact pose and speed; the last one drives the truck through the
 * boxes under simulation. Results are read from the recording controller, the handler's marks, the
 * level's progress and the state of the truck's parts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "modes/approach_play_handler.h"
#include "modes/mode_level_progress.h"
#include "modes/player_in_modes.h"
#include "modes/training_mode_play_handler.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/physics_test_scene.h"
#include "tests/modes/modes_fixture.h"

namespace bv::test {
namespace {

/// The physics test scene's truck carrying PlayerInModes with plain trailer and cosmetic
/// objects, and one level of the current mode whose final bay lies ahead on the runway.
class ModesTruck : public ModesFixture {
 protected:
  ModesTruck() {
    PhysicsTestSceneOptions options;
    // The scene's own trailer is left out, so the trailers State reports on are the plain objects
    // Start adds.
    options.trailer = false;
    options.trafficDensity = 0.0F;
    RegisterPhysicsTestScene(engine, options);
  }

  /// Loads the scene for `mode` at stored level `level` and sets the truck up.
  void Start(const std::string& mode, int level, std::vector<glm::vec3> checkpointsAt = {},
             bool hasTrailer = false) {
    // Mode and level go into the store before the scene loads and before any setup reads them.
    // Cosmetic settings follow the same order: a test writes them first and then calls Start.
    SetMode(mode);
    if (const auto keys = modes::KeysOfMode(mode)) {
      store->SetInt(keys->current, level);
    }
    // ASSERT_TRUE returns from the enclosing function, which must therefore return void. Start
    // hands its results over through the fields instead.
    ASSERT_TRUE(engine.LoadSceneNow(physics_test_scene::kSceneName));
    engine.FindPath(physics_test_scene::kTriggerBox)->SetActive(false);
    truck = engine.FindPath(physics_test_scene::kTruck);
    car = truck->GetComponent<CarController>();
    body = truck->GetComponent<Rigidbody>();
    camera = engine.GetService<VehicleRegistry>()->activePlayerCamera();
    // The registry's camera is preferred, and the search is the fallback. Both can come back
    // empty, so the camera table test checks for null before using it.
    if (camera == nullptr) {
      camera = engine.FindFirstActive<FollowCamera>();
    }
    controller = &engine.CreateObject("PlayUI").AddComponent<RecordingController>();
    controller->brakeLight = MakeMaterial("BrakeLight", {0.35F, 0.0F, 0.0F, 1.0F});

    handlerObject = &engine.CreateObject("Handler");
    // The handler stays inactive while its marks, level roots and times are filled in. It is
    // activated just before SetupLevel, so activation finds the lists complete.
    handlerObject->SetActive(false);
    ModePlayHandler* handler = nullptr;
    if (mode == "parkingmode") {
      handler = &handlerObject->AddComponent<ParkingModePlayHandler>();
    } else if (mode == "advtrainingmode") {
      handler = &handlerObject->AddComponent<AdvTrainingModePlayHandler>();
    } else {
      handler = &handlerObject->AddComponent<TrainingModePlayHandler>();
    }
    if (auto* approach = dynamic_cast<ApproachPlayHandler*>(handler)) {
      for (auto [name, field] : {std::pair{"PosNo", &approach->vehiclePositionCheckboxNo},
                                 std::pair{"PosYes", &approach->vehiclePositionCheckboxYes},
                                 std::pair{"AngleNo", &approach->vehicleAngleCheckboxNo},
                                 std::pair{"AngleYes", &approach->vehicleAngleCheckboxYes}}) {
        GameObject& mark = handlerObject->AddChild(name);
        // The marks begin as No shown and Yes hidden, the same state that leaving the bay must
        // restore.
        mark.SetActive(std::string(name).ends_with("No"));
        *field = mark;
      }
    }
    GameObject& maps = engine.CreateObject("Maps");
    handler->MapHolder() = maps;
    // Every stored level plays this one root, so the trailer table can be read at any level.
    for (int n = 1; n <= 9; ++n) {
      // Each pass adds one root, one time and one map, which keeps the three collections at nine
      // entries with matching indices.
      GameObject& root = handlerObject->AddChild("Level" + std::to_string(n));
      root.SetActive(false);
      handler->MyLevels.push_back(root);
      handler->LevelsTime.push_back(100);
      maps.AddChild("Map" + std::to_string(n)).SetActive(false);
      // Only the root for the stored level gets a start, a chain and boxes; the others stay empty.
      // A level outside 1 to 9 falls to the nearest end, so 12 would fill root 9.
      if (n != std::clamp(level, 1, 9)) {
        continue;
      }
      GameObject& start = root.AddChild("VehiclePosition");
      start.local().position = {2.0F, 0.6F, 5.0F};
      start.local().rotation = QuatFromEulerDegrees({0.0F, 10.0F, 0.0F});
      ModeLevelProgress* chain = nullptr;
      if (mode == "parkingmode") {
        chain = &root.AddComponent<ParkingModeLevelProgress>();
      } else if (mode == "advtrainingmode") {
        chain = &root.AddComponent<AdvTrainingModeLevelProgress>();
      } else {
        chain = &root.AddComponent<TrainingModeLevelProgress>();
      }
      chain->HasTrailer = hasTrailer;
      // The bay goes behind the caller's checkpoints, so it is the last link of the chain. With
      // two passed in, the children are CP0, CP1 and Final; with none, the bay is the whole chain.
      checkpointsAt.push_back({10.0F, 2.0F, 90.0F});
      for (std::size_t i = 0; i < checkpointsAt.size(); ++i) {
        const bool last = i + 1 == checkpointsAt.size();
        GameObject& cp = root.AddChild(last ? "Final" : "CP" + std::to_string(i));
        cp.SetTag(last ? "checkpointfinal" : "checkpoint");
        cp.local().position = checkpointsAt[i];
        auto& box = cp.AddComponent<BoxCollider>();
        box.isTrigger = true;
        // A checkpoint is 3 m deep because it is only driven through, while the bay is 14 m deep
        // so the truck can come to a stop inside it.
        box.size = last ? glm::vec3(12.0F, 4.0F, 14.0F) : glm::vec3(12.0F, 4.0F, 3.0F);
        cp.SetActive(false);
        chain->Checkpoints.push_back(cp);
      }
      GameObject& pickup = root.AddChild("Pickup");
      pickup.SetTag("trainingtrailer");
      pickup.AddComponent<BoxCollider>().isTrigger = true;
      final = chain->Checkpoints.back().get();
      progress = chain;
    }
    handlerObject->SetActive(true);
    handler->SetupLevel();

    for (const char* name :
         {"SemiTrailer1", "SemiTrailer2", "DoubleSemiTrailer", "LevelCompleteParticles",
          "HeadLight", "Flag", "VehicleDriver", "MyEagle"}) {
      GameObject& part = truck->AddChild(name);
      // SemiTrailer1 starts shown and SemiTrailer2 hidden. An expected "gone", or a flip from this
      // state, therefore proves that the player acted, while an unchanged value proves that it
      // left the part alone.
      part.SetActive(std::string(name) != "SemiTrailer2" && std::string(name) != "HeadLight" &&
                     std::string(name) != "LevelCompleteParticles");
      // Held as a reference and not a raw pointer, so State can tell a destroyed part from a
      // hidden one.
      parts[name] = ObjectRef(part);
    }
    // One material is shared by brake and tail lamps, so after setup a lamp that still holds it
    // was not touched.
    own = MakeMaterial("OwnBrakeLamps", glm::vec4(1.0F));
    for (GameObject* holder : {truck, parts["SemiTrailer1"].get(), parts["SemiTrailer2"].get()}) {
      holder->AddChild("BrakeLamps").AddComponent<MeshRenderer>(nullptr, own);
    }
    truck->AddChild("TailLamps").AddComponent<MeshRenderer>(nullptr, own);
    player = &truck->AddComponent<PlayerInModes>();
    player->SemiTrailer1 = parts["SemiTrailer1"];
    player->SemiTrailer2 = parts["SemiTrailer2"];
    player->DoubleSemiTrailer = parts["DoubleSemiTrailer"];
    player->LevelCompleteParticles = parts["LevelCompleteParticles"];
    player->HeadLight = parts["HeadLight"];
    player->Flag = parts["Flag"];
    player->VehicleDriver = parts["VehicleDriver"];
    player->MyEagle = parts["MyEagle"];
    // Every part and lamp must be in place by now, because SetupVehicle decides which of them to
    // keep, hide or relight.
    player->SetupVehicle(*controller);
    Frames(1, 0.02);
  }

  /// "gone", "hidden" or "shown".
  std::string State(const char* part) {
    // The null test comes first because a removed part has no active state to ask for. The name
    // must be one Start created, since the map's operator[] would silently add an entry for any
    // other.
    GameObject* o = parts[part].get();
    return o == nullptr ? "gone" : o->activeSelf() ? "shown" : "hidden";
  }
  // Usable only in modes whose handler is an ApproachPlayHandler; for others Start creates no
  // marks to find.
  bool Mark(const char* name) { return handlerObject->FindChild(name)->activeSelf(); }

  /// Stands the truck in the final bay `offsetX` to the side and `yaw` degrees turned, at
  /// `kmh`, and lets it judge one physics step's stay.
  void StandInBay(float offsetX, float truckYaw, float kmh) {
    // The offset runs along the world's x axis, not the bay's own. The truck's origin goes 1 m
    // below the box centre, so with the bay at (10, 2, 90) an offset of 0.4 gives (10.4, 1, 90).
    const glm::vec3 at = final->WorldPosition() + glm::vec3(offsetX, -1.0F, 0.0F);
    const glm::quat q = QuatFromEulerDegrees({0.0F, truckYaw, 0.0F});
    body->Teleport(at, q);
    // Converts km/h to m/s along the truck's own forward axis: 2.9 becomes about 0.81.
    body->SetVelocity(q * glm::vec3(0.0F, 0.0F, kmh / 3.6F));
    // Called directly with no frame in between, so gravity and friction cannot shift the pose or
    // speed being judged.
    player->OnTriggerStay(*final);
  }

  // These point into the scene of the latest Start. Each call replaces them, so a copy taken
  // before another Start must not be used after it.
  GameObject* truck = nullptr;
  CarController* car = nullptr;
  Rigidbody* body = nullptr;
  FollowCamera* camera = nullptr;
  RecordingController* controller = nullptr;
  GameObject* handlerObject = nullptr;
  GameObject* final = nullptr;
  ModeLevelProgress* progress = nullptr;
  PlayerInModes* player = nullptr;
  MaterialPtr own;
  std::map<std::string, ObjectRef> parts;
};

TEST_F(ModesTruck, TrailersAndCameraFollowTheModeAndLevel) {
  struct Case {
    const char* mode;
    int level;
    const char* semi1;
    const char* semi2;
    const char* twin;
    float distance;
    float height;
  };
  // The camera depends on the mode as well as on the trailers. Training level 8 and parking level
  // 2 end with the same trailers, yet the first keeps 7.5 and the second uses 32; the twin trailer
  // needs 45.
  const Case cases[] = {
      {"trainingmode", 1, "gone", "gone", "gone", 7.5F, 1.5F},
      {"trainingmode", 6, "gone", "gone", "gone", 7.5F, 1.5F},
      {"trainingmode", 3, "hidden", "gone", "gone", 7.5F, 1.5F},
      {"trainingmode", 7, "gone", "hidden", "gone", 7.5F, 1.5F},
      {"trainingmode", 8, "shown", "hidden", "gone", 7.5F, 1.5F},
      {"parkingmode", 2, "shown", "hidden", "gone", 32.0F, 6.0F},
      {"parkingmode", 6, "gone", "hidden", "shown", 45.0F, 6.0F},
      {"parkingmode", 4, "gone", "hidden", "gone", 7.5F, 1.5F},
      {"advtrainingmode", 1, "shown", "gone", "gone", 32.0F, 6.0F},
      {"advtrainingmode", 7, "shown", "gone", "gone", 32.0F, 6.0F},
      {"advtrainingmode", 8, "gone", "gone", "gone", 7.5F, 1.5F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.level));
    Start(c.mode, c.level);
    EXPECT_EQ(State("SemiTrailer1"), c.semi1);
    EXPECT_EQ(State("SemiTrailer2"), c.semi2);
    EXPECT_EQ(State("DoubleSemiTrailer"), c.twin);
    // The player's values and the live camera are both checked, so a distance that is chosen but
    // never passed on would fail.
    EXPECT_FLOAT_EQ(player->VehicleCameraDistance, c.distance);
    EXPECT_FLOAT_EQ(player->VehicleCameraHeight, c.height);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->distance(), c.distance);
    EXPECT_FLOAT_EQ(camera->height(), c.height);
  }
}

TEST_F(ModesTruck, SetupPlacesTheTruckAtTheLevelStartUnderTheThirdPersonCamera) {
  Start("parkingmode", 4);
  // The tolerances leave room for the frame Start runs after setup. Height is not compared.
  EXPECT_NEAR(truck->WorldPosition().x, 2.0F, 0.05F);
  EXPECT_NEAR(truck->WorldPosition().z, 5.0F, 0.05F);
  EXPECT_NEAR(EulerDegreesFromQuat(truck->WorldRotation()).y, 10.0F, 0.5F);
  EXPECT_EQ(camera->target(), truck);
  EXPECT_EQ(camera->mode(), CameraMode::ThirdPerson);
  EXPECT_FLOAT_EQ(camera->pitchAngle(), 1.0F);
  EXPECT_FLOAT_EQ(camera->verticalOffset(), 3.0F);
  EXPECT_EQ(engine.GetService<VehicleRegistry>()->activePlayerVehicle(), car);
  EXPECT_FALSE(car->engineRunning());
  EXPECT_EQ(player->playui.get(), &controller->gameObject());
}

TEST_F(ModesTruck, BrakeLampsOfTruckAndTrailersLightWithTheLevelsBrakeMaterial) {
  Start("trainingmode", 5);  // SemiTrailer2 waits hidden for the pickup
  const auto material = [&](const std::string& path) {
    return truck->FindPath(path)->GetComponent<MeshRenderer>()->material;
  };
  EXPECT_EQ(material("BrakeLamps"), controller->brakeLight);
  // The trailer is still hidden here, so its lamps must be relit during setup and not at the
  // pickup.
  EXPECT_EQ(material("SemiTrailer2/BrakeLamps"), controller->brakeLight);
  EXPECT_EQ(material("TailLamps"), own) << "only the brake lamps";
}

TEST_F(ModesTruck, CosmeticsShowOnlyWhatThePlayerUnlocked) {
  struct Case {
    const char* yes;
    const char* timeOfDay;
  };
  for (const Case& c : {Case{"Yes", "MidNight"}, Case{"No", "Noon"}}) {
    SCOPED_TRACE(c.yes);
    for (const char* key : {"IsEagleUnlocked", "IsDriverUnlocked", "FlagSelected"}) {
      store->SetString(key, c.yes);
    }
    store->SetString("TimeOfDay", c.timeOfDay);
    Start("trainingmode", 1);
    const std::string expected = std::string(c.yes) == "Yes" ? "shown" : "gone";
    EXPECT_EQ(State("MyEagle"), expected);
    EXPECT_EQ(State("VehicleDriver"), expected);
    EXPECT_EQ(State("Flag"), expected);
    // Unlike the cosmetics, the headlight is switched and not removed, so at Noon it is hidden,
    // not gone.
    EXPECT_EQ(State("HeadLight"), std::string(c.timeOfDay) == "MidNight" ? "shown" : "hidden");
  }
}

TEST_F(ModesTruck, ParkingIsJudgedAtItsThresholds) {
  struct Case {
    const char* what;
    float offsetX;
    float truckYaw;
    float bayYaw;
    bool position;
    bool angle;
  };
  // The rows bracket each limit: sideways it lies between 0.4 and 0.41 m, in angle between 5.625
  // and 6 degrees. Angles must be compared around the circle, since 359 - 3 is 356 but the
  // headings are only 4 apart.
  const Case cases[] = {
      {"centred and straight", 0.0F, 0.0F, 0.0F, true, true},
      {"0.4 to the side counts", 0.4F, 0.0F, 0.0F, true, true},
      {"0.4 to the other side counts", -0.4F, 0.0F, 0.0F, true, true},
      {"0.41 to the side does not", 0.41F, 0.0F, 0.0F, false, true},
      {"5.625 degrees off counts", 0.0F, 5.625F, 0.0F, true, true},
      {"6 degrees off does not", 0.0F, -6.0F, 0.0F, true, false},
      {"359 against 3 is 4 off", 0.0F, 359.0F, 3.0F, true, true},
      {"facing the other way", 0.0F, 180.0F, 0.0F, true, false},
      {"bay facing 180, truck 176", 0.2F, 176.0F, 180.0F, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("parkingmode", 4);
    // Start builds the bay unturned, so its yaw is set afterwards and before the first judgement.
    // It turns about its own centre, which leaves the offset unchanged.
    final->local().rotation = QuatFromEulerDegrees({0.0F, c.bayYaw, 0.0F});
    StandInBay(c.offsetX, c.truckYaw, 4.0F);  // judged, too fast to finish
    EXPECT_EQ(Mark("PosYes"), c.position);
    EXPECT_EQ(Mark("PosNo"), !c.position);
    EXPECT_EQ(Mark("AngleYes"), c.angle);
    EXPECT_EQ(Mark("AngleNo"), !c.angle);
    EXPECT_EQ(controller->completions, 0);
    // Below 3 km/h the same pose may finish, but only with both marks on Yes. Start made a new
    // controller for this case, so the count begins at 0.
    StandInBay(c.offsetX, c.truckYaw, 2.9F);
    EXPECT_EQ(controller->completions, c.position && c.angle ? 1 : 0);
  }
}

TEST_F(ModesTruck, JudgingStartsBelowFiveAndFinishingBelowThreeThenTheTruckFreezes) {
  Start("advtrainingmode", 2);
  StandInBay(0.0F, 0.0F, 5.0F);
  EXPECT_TRUE(Mark("PosNo")) << "rolling in at 5 is not judged";
  EXPECT_FALSE(Mark("PosYes"));
  StandInBay(0.0F, 0.0F, 3.0F);
  EXPECT_TRUE(Mark("PosYes"));
  EXPECT_TRUE(Mark("AngleYes"));
  EXPECT_EQ(controller->completions, 0) << "still rolling at 3";
  // Setup leaves the engine off, so it is started here; otherwise the later check that finishing
  // stops it would prove nothing.
  car->StartEngine();
  StandInBay(0.0F, 0.0F, 2.0F);
  EXPECT_EQ(controller->completions, 1);
  EXPECT_TRUE(progress->IsLevelCompleted());
  EXPECT_FALSE(car->engineRunning());
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(camera->mode(), CameraMode::WheelView);
  EXPECT_EQ(State("LevelCompleteParticles"), "shown");
  EXPECT_FALSE(final->GetComponent<BoxCollider>()->enabled()) << "the bay counts once";
  // A direct call bypasses the disabled box, so the unchanged count shows that a second finish is
  // refused even if a callback still arrives.
  StandInBay(0.0F, 0.0F, 0.0F);
  EXPECT_EQ(controller->completions, 1);
}

TEST_F(ModesTruck, LeavingTheBayResetsBothMarksToNo) {
  Start("parkingmode", 1);
  StandInBay(0.1F, 1.0F, 4.0F);
  // Without this the checks below could pass on marks that had never left their starting No.
  ASSERT_TRUE(Mark("PosYes"));
  player->OnTriggerExit(*final);
  EXPECT_TRUE(Mark("PosNo"));
  EXPECT_TRUE(Mark("AngleNo"));
  EXPECT_FALSE(Mark("PosYes"));
  EXPECT_FALSE(Mark("AngleYes"));
}

TEST_F(ModesTruck, NothingHappensInTheBayOnceTheRunIsOver) {
  Start("parkingmode", 1);
  // The pose and speed that follow would otherwise finish the level, so only this flag can hold
  // the completion back.
  controller->runOver = true;  // the countdown ran out first
  StandInBay(0.0F, 0.0F, 0.0F);
  EXPECT_EQ(controller->completions, 0);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(final->GetComponent<BoxCollider>()->enabled());
}

TEST_F(ModesTruck, TrainingPickupHitchesTheLevelsTrailerAndWidensTheCamera) {
  for (int level : {3, 5}) {
    SCOPED_TRACE(level);
    Start("trainingmode", level, {}, /*hasTrailer=*/true);
    GameObject* pickup = final->parent()->FindChild("Pickup");
    player->OnTriggerEnter(*pickup);
    EXPECT_TRUE(progress->IsTrailerAttached);
    EXPECT_EQ(State(level == 3 ? "SemiTrailer1" : "SemiTrailer2"), "shown");
    EXPECT_FLOAT_EQ(camera->distance(), 32.0F);
    EXPECT_FLOAT_EQ(camera->height(), 6.0F);
    // The pickup is looked up again only after a frame has run, not straight after the trigger
    // call.
    Frames(1, 0.02);
    EXPECT_EQ(final->parent()->FindChild("Pickup"), nullptr) << "the pickup is used up";
  }
}

TEST_F(ModesTruck, TrainingWithoutTheRequiredTrailerFailsOnceAndFreezes) {
  Start("trainingmode", 4, {}, /*hasTrailer=*/true);
  // No pickup was touched, so the required trailer is missing. 3 m and 40 degrees off would fail a
  // parking bay, which leaves speed as the only thing that separates this stay from the next.
  StandInBay(3.0F, 40.0F, 6.0F);
  EXPECT_EQ(progress->currentCheckpoint, 0) << "too fast to count";
  StandInBay(3.0F, 40.0F, 4.0F);  // training only asks for the stop
  // The checkpoint counts even though the run fails: the index moves past the only entry, and the
  // missing trailer then decides the outcome.
  EXPECT_EQ(progress->currentCheckpoint, 1);
  EXPECT_EQ(controller->failures, 1);
  EXPECT_EQ(controller->completions, 0);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(GameManager::IsGameOverCalled);
  player->OnTriggerStay(*final);
  EXPECT_EQ(controller->failures, 1);
}

TEST_F(ModesTruck, DrivingThroughTheChainCountsEachCheckpointOnceAndInOrder) {
  // Checkpoints on the runway ahead; the truck drives straight through them and stops in
  // the final box (training: any stop there finishes).
  Start("trainingmode", 1, {{2.0F, 2.0F, 30.0F}, {2.0F, 2.0F, 55.0F}});
  // Moves the bay from x 10 into line with the checkpoints at x 2, so the truck can reach it
  // without steering.
  final->local().position = {2.0F, 2.0F, 95.0F};
  // Start leaves the truck turned 10 degrees. Over the 50 m to the second checkpoint that would
  // carry it about 8.8 m sideways, past the box's half width of 6 m.
  body->Teleport({2.0F, 0.6F, 5.0F}, glm::quat(1, 0, 0, 0));  // straight up the runway
  Frames(10, 0.02);
  std::vector<int> seen;
  car->StartEngine();
  auto* registry = engine.GetService<VehicleRegistry>();
  registry->SetScriptedInput(DrivingInput{1.0F, 0.0F, 0.0F, false});
  // The limit is 3000 steps of 0.02 s, or 60 simulated seconds, so a truck that never finishes
  // fails the checks below instead of looping on.
  for (int step = 0; step < 3000 && controller->completions == 0; ++step) {
    Frames(1, 0.02);
    // Only changes are recorded, so a skipped checkpoint leaves a gap in the list and one counted
    // again adds a value. The final 3 is noted in the same pass that ends the loop.
    if (seen.empty() || seen.back() != progress->currentCheckpoint) {
      seen.push_back(progress->currentCheckpoint);
    }
    // The bay is centred on z 95 and 14 m deep, so it spans 88 to 102. Slowing from 85 begins 3 m
    // before its near edge.
    if (truck->WorldPosition().z > 85.0F) {
      registry->SetScriptedInput(DrivingInput{0.0F, 1.0F, 0.0F, true});
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}))
      << "truck at z " << truck->WorldPosition().z << " speed " << car->speed();
  EXPECT_EQ(controller->completions, 1);
  EXPECT_TRUE(body->isKinematic());
}

}  // namespace
}  // namespace bv::test
