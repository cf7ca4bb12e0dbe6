/*
 * Builds the level roots of the three modes from the shipped content in an engine scene, then
 * compares the resulting object tree with the level data it came from. The fixture loads the
 * levels first and the scene second, because the scene builder reads them. The tests find objects
 * again by path, such as "parkingmode/Level 3" for the list entry at index 2, so object names are
 * part of what is checked. Roots stay inactive except where a test activates one, and each test
 * gets its own engine, so such changes do not carry over.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/game_config.h"
#include "modes/approach_play_handler.h"
#include "modes/direction_highlighter.h"
#include "modes/level_instructions.h"
#include "modes/mode_level_progress.h"
#include "modes/trailer_rotate_angle.h"
#include "modes/training_mode_play_handler.h"
#include "modes/traning_map_anim.h"
#include "modes/transform_handler.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_io.h"
#include "platform/render/texture_library.h"
#include "platform/ui/image.h"
#include "scenes/mode_level_roots.h"
#include "scenes/training_env.h"

namespace bv::test {
namespace {

const std::string kContent = std::string(BRIMVALE_SOURCE_DIR) + "/content";

// The three play handlers with their level roots built from the shipped levels, as the
// play scene holds them (each handler with an empty map holder).
class LevelRootsTest : public ::testing::Test {
 protected:
  // The order matters: the config is registered before the levels are asked for, and the levels
  // pointer is set before the scene loads. A failed assertion here keeps the test body from
  // running, so the tests use levels without checking it again.
  void SetUp() override {
    auto config = std::make_shared<GameConfig>();
    config->SetContentDir(kContent);
    engine.SetService(config);
    levels = CheckpointLevelsOf(engine);
    ASSERT_NE(levels, nullptr);
    // The builder captures the fixture and reads its levels pointer when the scene is loaded, not
    // when it is registered.
    engine.RegisterScene("Ground", [this](Scene& scene) {
      GameObject& ui = scene.CreateRoot("PlayUI");
      Add<TrainingModePlayHandler>(scene, "trainingmode", ui);
      Add<AdvTrainingModePlayHandler>(scene, "advtrainingmode", ui);
      Add<ParkingModePlayHandler>(scene, "parkingmode", ui);
    });
    ASSERT_TRUE(engine.LoadSceneNow("Ground"));
  }

  // The Handler type and the mode string must belong together, as nothing here ties them. The mode
  // also names the root object, which is how the tests find the handler, and it must be one
  // ForMode knows, since the result is dereferenced at once.
  template <typename Handler>
  void Add(Scene& scene, const char* mode, GameObject& ui) {
    GameObject& o = scene.CreateRoot(mode);
    auto& handler = o.AddComponent<Handler>();
    GameObject& maps = o.AddChild("Maps");
    BuildModeLevelRoots(engine, mode, *levels->ForMode(mode), o, handler, &maps, ObjectRef(ui));
  }

  // Takes the level number counted from 1, as in the object names, so callers with a list index
  // add one.
  GameObject& Root(const char* mode, int level) {
    GameObject* o = engine.FindPath(std::string(mode) + "/Level " + std::to_string(level));
    EXPECT_NE(o, nullptr) << mode << " " << level;
    return *o;
  }

  // Declared before the engine, which is constructed with it: members are built in this order and
  // destroyed in reverse, so the clock outlives the engine.
  VirtualClock clock;
  Engine engine{clock};
  // Points to levels the fixture does not own; null until SetUp has fetched them.
  const CheckpointLevels* levels = nullptr;
};

TEST_F(LevelRootsTest, HandlersHoldOneInactiveRootPerLevelWithItsTimeTitleAndMap) {
  for (const char* mode : {"trainingmode", "advtrainingmode", "parkingmode"}) {
    GameObject* o = engine.FindPath(mode);
    ASSERT_NE(o, nullptr);
    // Asked for by the base class, so one loop serves all three handler types.
    auto* handler = o->GetComponent<ModePlayHandler>();
    ASSERT_NE(handler, nullptr);
    const auto& list = *levels->ForMode(mode);
    // The lists run in parallel, one entry per level. Their sizes are asserted before the loop
    // because it indexes them with the same i.
    ASSERT_EQ(handler->MyLevels.size(), list.size()) << mode;
    ASSERT_EQ(handler->LevelsTime.size(), list.size()) << mode;
    ASSERT_EQ(handler->LevelsTitle.size(), list.size()) << mode;
    ASSERT_EQ(handler->LevelsDesc.size(), list.size()) << mode;
    GameObject* maps = o->FindChild("Maps");
    ASSERT_EQ(maps->ChildCount(), list.size()) << mode;
    for (std::size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(std::string(mode) + " level " + std::to_string(i + 1));
      GameObject* root = handler->MyLevels[i].get();
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->name(), "Level " + std::to_string(i + 1));
      EXPECT_FALSE(root->activeSelf());
      EXPECT_EQ(handler->LevelsTime[i], list[i].time);
      EXPECT_EQ(handler->LevelsTitle[i], list[i].title);
      GameObject* map = maps->Child(i);
      EXPECT_FALSE(map->activeSelf());
      EXPECT_NE(map->GetComponent<TraningMapAnim>(), nullptr);
      ASSERT_GT(map->ChildCount(), 1U);
      // Every frame is a picture the texture library can draw.
      auto* library = engine.GetService<TextureLibrary>();
      const Image* frame = map->Child(0)->GetComponent<Image>();
      ASSERT_NE(frame, nullptr);
      const RgbaImage* picture = library->Find(frame->sprite);
      ASSERT_NE(picture, nullptr) << frame->sprite;
      EXPECT_GT(picture->width, 0);
      // With this variable set to a directory, the map pictures are also written there for a
      // person to look at, for example parkingmode_map3.png. Unset, no picture is written.
      if (const char* dir = std::getenv("BV_GROUND_SHOTS")) {
        std::string error;
        std::filesystem::create_directories(dir);
        WritePng(std::filesystem::path(dir) /
                     (std::string(mode) + "_map" + std::to_string(i + 1) + ".png"),
                 *picture, error);
      }
    }
  }
}

// The truck finds the progress among the parents of what it touched, and the pickup's
// progress below the pickup's parent; the start is the root's "VehiclePosition".
TEST_F(LevelRootsTest, ChainsAreFoundTheWayTheTruckLooksForThem) {
  for (const char* mode : {"trainingmode", "advtrainingmode", "parkingmode"}) {
    const auto& list = *levels->ForMode(mode);
    for (std::size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(std::string(mode) + " level " + std::to_string(i + 1));
      const CheckpointLevel& level = list[i];
      GameObject& root = Root(mode, static_cast<int>(i + 1));
      auto* progress = root.GetComponent<ModeLevelProgress>();
      ASSERT_NE(progress, nullptr);
      EXPECT_EQ(progress->HasTrailer, level.hasTrailer);
      // The lookup by base class would accept any mode's progress, so the cast checks that the
      // root got the kind its own mode needs.
      const bool rightKind = std::string(mode) == "trainingmode"
                                 ? dynamic_cast<TrainingModeLevelProgress*>(progress) != nullptr
                             : std::string(mode) == "advtrainingmode"
                                 ? dynamic_cast<AdvTrainingModeLevelProgress*>(progress) != nullptr
                                 : dynamic_cast<ParkingModeLevelProgress*>(progress) != nullptr;
      EXPECT_TRUE(rightKind);

      // The final stop box is appended to the gates: a level with 3 gates has 4 checkpoints, and
      // index 3 is the final one.
      ASSERT_EQ(progress->Checkpoints.size(), level.checkpoints.size() + 1);
      for (std::size_t c = 0; c < progress->Checkpoints.size(); ++c) {
        GameObject* cp = progress->Checkpoints[c].get();
        ASSERT_NE(cp, nullptr);
        const bool last = c + 1 == progress->Checkpoints.size();
        EXPECT_EQ(cp->tag(), last ? "checkpointfinal" : "checkpoint") << c;
        // Just the first checkpoint starts switched on. In a level without gates that is the final
        // one.
        EXPECT_EQ(cp->activeSelf(), c == 0) << c;
        const auto* box = cp->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_EQ(cp->GetComponentInParent<ModeLevelProgress>(), progress);
        GameObject* marker = cp->FindChild(level_roots::kMarker);
        ASSERT_NE(marker, nullptr);
        EXPECT_NE(marker->GetComponent<TransformHandler>(), nullptr);
      }
      const GameObject* finalCp = progress->Checkpoints.back().get();
      EXPECT_FLOAT_EQ(finalCp->WorldPosition().x, level.final.box.pose.position.x);

      GameObject* start = root.FindChild(level_roots::kVehiclePosition);
      ASSERT_NE(start, nullptr);
      EXPECT_FLOAT_EQ(start->WorldPosition().x, level.start.position.x);
      // Level positions are flat pairs, so their y is the world's z.
      EXPECT_FLOAT_EQ(start->WorldPosition().z, level.start.position.y);

      GameObject* pickup = root.FindChild(level_roots::kTrailerPickup);
      // Checked both ways: a pickup object must exist when the level has a pickup, and must not
      // when it has none.
      ASSERT_EQ(pickup != nullptr, level.pickup.has_value());
      if (pickup != nullptr) {
        EXPECT_EQ(pickup->tag(), "trainingtrailer");
        // The root is still inactive here, so the search is told to include inactive objects.
        EXPECT_NE(pickup->parent()->GetComponentInChildren<TrainingModeLevelProgress>(true),
                  nullptr);
      }

      GameObject* steps = root.FindChild(level_roots::kInstructions);
      ASSERT_NE(steps, nullptr);
      const auto* instructions = steps->GetComponent<LevelInstructions>();
      ASSERT_NE(instructions, nullptr);
      EXPECT_EQ(instructions->Instructions.size(), level.instructions.size());
      // There may be more zones than instructions, but not fewer, and just the first zone starts
      // active.
      EXPECT_GE(instructions->InstructionTriggers.size(), instructions->Instructions.size());
      for (std::size_t z = 0; z < instructions->InstructionTriggers.size(); ++z) {
        const GameObject* zone = instructions->InstructionTriggers[z].get();
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(steps->IsAncestorOf(*zone));
        EXPECT_EQ(zone->activeSelf(), z == 0) << z;
        EXPECT_NE(zone->GetComponent<InstructionsTrigger>(), nullptr);
      }
      std::vector<DirectionHighlighter*> rows;
      root.GetComponentsInChildren<DirectionHighlighter>(rows, true);
      // The rows are compared with the level's arrows by index below, so they must come in the
      // same order as well as in the same number.
      ASSERT_EQ(rows.size(), level.turnArrows.size());
      for (std::size_t r = 0; r < rows.size(); ++r) {
        // Only the boards lie under the highlighter: it lights every renderer there.
        std::vector<MeshRenderer*> boards;
        rows[r]->gameObject().GetComponentsInChildren<MeshRenderer>(boards, true);
        EXPECT_EQ(boards.size(), static_cast<std::size_t>(level.turnArrows[r].count));
      }
      std::vector<TrailerRotateAngle*> limits;
      root.GetComponentsInChildren<TrailerRotateAngle>(limits, true);
      EXPECT_EQ(limits.size(), level.trailerLimits.size());
    }
  }
}

// Activating a level root the way the handler's setup does wakes its chain: the first
// checkpoint shows and the parking and advanced progress find their handler above them.
TEST_F(LevelRootsTest, ActivatedRootWakesItsChainUnderItsHandler) {
  for (const char* mode : {"advtrainingmode", "parkingmode"}) {
    GameObject& root = Root(mode, 2);
    root.SetActive(true);
    auto* progress = root.GetComponent<ModeLevelProgress>();
    ASSERT_NE(progress, nullptr);
    // Unlike activeSelf, this also needs every parent to be active, so it holds only once the root
    // has been switched on.
    EXPECT_TRUE(progress->Checkpoints.front()->activeInHierarchy()) << mode;
    if (auto* adv = dynamic_cast<AdvTrainingModeLevelProgress*>(progress)) {
      // The field refers to the mode's game object, not to the handler component on it, hence the
      // comparison with the object found by path.
      EXPECT_EQ(adv->advtrainingModePlayHandler.get(), engine.FindPath(mode));
    }
    if (auto* park = dynamic_cast<ParkingModeLevelProgress*>(progress)) {
      EXPECT_EQ(park->parkingModePlayHandler.get(), engine.FindPath(mode));
    }
  }
}

// Laid flat for the top-down camera, a marker's arrow (its local up) points the way the truck
// drives through: along the gate, or against it where the truck backs through.
TEST_F(LevelRootsTest, FlatMarkersPointTheWayTheTruckGoesThrough) {
  struct Case {
    const char* path;
    // Expected world direction of the arrow once the marker lies flat: x is east and z is north.
    glm::vec3 pointing;
  };
  const Case cases[] = {
      // Backing south through a gate that faces north.
      {"parkingmode/Level 6/Checkpoint 1/Marker", {0.0F, 0.0F, -1.0F}},
      {"parkingmode/Level 6/FinalCheckpoint/Marker", {0.0F, 0.0F, -1.0F}},
      // Driving east through a gate that faces east.
      {"advtrainingmode/Level 2/Checkpoint 1/Marker", {1.0F, 0.0F, 0.0F}},
      // The first gate of a level that starts in reverse.
      {"advtrainingmode/Level 4/Checkpoint 1/Marker", {-1.0F, 0.0F, 0.0F}},
  };
  for (const Case& c : cases) {
    GameObject* marker = engine.FindPath(c.path);
    ASSERT_NE(marker, nullptr) << c.path;
    auto* handler = marker->GetComponent<TransformHandler>();
    ASSERT_NE(handler, nullptr);
    // Tipping a standing marker by 90 degrees brings its up from (0, 1, 0) down to the way it is
    // headed. Headed 180 degrees, that gives (0, 0, -1), the south expected for backing through a
    // north-facing gate. The level root is inactive, so this must work on a marker that has not
    // been woken.
    handler->SetRotation(90.0F);
    const glm::vec3 up = marker->Up();
    // On the axes where 0 is expected, 0.02 allows the arrow to be off by only about one degree.
    EXPECT_NEAR(up.x, c.pointing.x, 0.02F) << c.path;
    EXPECT_NEAR(up.y, c.pointing.y, 0.02F) << c.path;
    EXPECT_NEAR(up.z, c.pointing.z, 0.02F) << c.path;
    // The angle is absolute, not added to the last one: 0 after 90 must stand the marker up again.
    // Here 0.02 on the y part alone allows a lean of about 11 degrees.
    handler->SetRotation(0.0F);
    EXPECT_NEAR(marker->Up().y, 1.0F, 0.02F) << c.path << " stands again";
  }
}

}  // namespace
}  // namespace bv::test
