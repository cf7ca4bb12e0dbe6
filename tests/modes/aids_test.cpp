/*
 * Tests small helpers of the driving modes on objects built by hand: instruction zones, a blinking
 * light, direction arrows, a map animation, a tilting marker and a trailer limit zone. Trigger
 * handlers are called directly. Time passes through Frames, and a time scale close to zero tells
 * helpers that follow game time from those that follow real time. Several tests keep an object
 * inactive while its fields and children are set up and activate it last, so the component starts
 * with everything in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/blinker.h"
#include "modes/direction_highlighter.h"
#include "modes/level_instructions.h"
#include "modes/trailer_rotate_angle.h"
#include "modes/traning_map_anim.h"
#include "modes/transform_handler.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "tests/modes/modes_fixture.h"

namespace bv::test {
namespace {

// Holds the recording controller, which keeps the texts it was told to show, and a truck tagged
// "Player". The tag tells the truck from the trailer and the traffic car, which the zones must
// ignore.
class Aids : public ModesFixture {
 protected:
  Aids() {
    GameObject& ui = engine.CreateObject("PlayUI");
    controller = &ui.AddComponent<RecordingController>();
    truck = &engine.CreateObject("Truck");
    truck->SetTag("Player");
  }

  /// A level with the given instructions and as many zones (each a box trigger).
  LevelInstructions& Instructions(std::vector<std::string> texts) {
    GameObject& root = engine.CreateObject("Level");
    // Kept inactive until texts and triggers are in place: on activation the component at once
    // shows the first text, closes the first zone and opens the second.
    root.SetActive(false);
    auto& instructions = root.AddComponent<LevelInstructions>();
    instructions.playui = controller->gameObject();
    instructions.Instructions = texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      GameObject& zone = root.AddChild("Zone" + std::to_string(i));
      zone.AddComponent<BoxCollider>().isTrigger = true;
      zone.AddComponent<InstructionsTrigger>();
      zone.SetActive(i == 0);
      instructions.InstructionTriggers.push_back(zone);
      zones.push_back(&zone);
    }
    root.SetActive(true);
    return instructions;
  }
  void Enter(GameObject& zone, GameObject& who) {
    zone.GetComponent<InstructionsTrigger>()->OnTriggerEnter(who);
  }

  RecordingController* controller = nullptr;
  GameObject* truck = nullptr;
  // Filled in the order of the texts. A second call of Instructions in one test would append, and
  // index 0 would still be the first level's zone.
  std::vector<GameObject*> zones;
};

TEST_F(Aids, EachZoneShowsItsInstructionAndOpensTheNextZone) {
  Instructions({"Drive ahead", "Turn left", "Stop in the bay"});
  EXPECT_EQ(controller->shown, (std::vector<std::string>{"Drive ahead"}));
  EXPECT_FALSE(zones[0]->activeSelf()) << "zone 0 is only hidden";
  EXPECT_TRUE(zones[1]->activeSelf());
  EXPECT_FALSE(zones[2]->activeSelf());

  GameObject& trailer = engine.CreateObject("Trailer");  // not the truck: ignored
  Enter(*zones[1], trailer);
  EXPECT_EQ(controller->shown.size(), 1U);

  Enter(*zones[1], *truck);
  EXPECT_EQ(controller->shown.back(), "Turn left");
  EXPECT_FALSE(zones[1]->activeSelf());
  EXPECT_TRUE(zones[2]->activeSelf());
  EXPECT_FALSE(zones[1]->GetComponent<BoxCollider>()->enabled()) << "a zone counts once";

  Enter(*zones[2], *truck);
  EXPECT_EQ(controller->shown,
            (std::vector<std::string>{"Drive ahead", "Turn left", "Stop in the bay"}));
  // Nothing after the last one, however often it is asked for.
  zones[2]->GetComponentInParent<LevelInstructions>()->UpdateInstruction();
  EXPECT_EQ(controller->shown.size(), 3U);
}

TEST_F(Aids, FewerZonesThanInstructionsLeavesTheLastOnesUnreachableWithoutFault) {
  LevelInstructions& instructions = Instructions({"One", "Two"});
  // The second zone stays in the scene but leaves the list, so the text "Two" has no list entry of
  // its own. Entering the zone must still show it, and the further update finds no text left.
  instructions.InstructionTriggers.pop_back();
  Enter(*zones[1], *truck);
  instructions.UpdateInstruction();
  EXPECT_EQ(controller->shown, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(Aids, BlinkerRunsOnGameTimeAndStandsStillWhilePaused) {
  GameObject& holder = engine.CreateObject("Blinker");
  GameObject& light = engine.CreateObject("Light");
  auto& blinker = holder.AddComponent<Blinker>();
  blinker.blinkobj = light;
  blinker.oninterval = 1.0F;
  blinker.offinterval = 0.5F;
  Frames(1, 0.1);
  EXPECT_TRUE(light.activeSelf());
  Frames(10, 0.1);  // 1.1 s
  EXPECT_FALSE(light.activeSelf());
  // Thirty steps of 0.1 s are three real seconds but 0.0003 s of game time, so the light stays in
  // its off phase. The five steps after the pause add the half second that ends it.
  engine.SetTimeScale(1e-4);
  Frames(30, 0.1);
  EXPECT_FALSE(light.activeSelf());
  engine.SetTimeScale(1.0);
  Frames(5, 0.1);
  EXPECT_TRUE(light.activeSelf());
}

TEST_F(Aids, HighlighterMovesTheRedArrowOncePerRealSecondAlsoWhilePaused) {
  GameObject& row = engine.CreateObject("Arrows");
  row.SetActive(false);
  auto& highlighter = row.AddComponent<DirectionHighlighter>();
  highlighter.HighlightSpeed = 1.0F;
  // The arrows share one material, so lighting an arrow must not write to it; the material's
  // colour is checked below.
  auto shared = MakeMaterial("Arrow", DirectionHighlighter::kUnlit);
  for (int i = 0; i < 4; ++i) {
    row.AddChild("Arrow" + std::to_string(i)).AddComponent<MeshRenderer>(nullptr, shared);
  }
  row.AddChild("Hidden").SetActive(false);
  row.FindChild("Hidden")->AddComponent<MeshRenderer>(nullptr, shared);
  row.SetActive(true);
  Frames(1, 0.05);
  ASSERT_EQ(highlighter.DirectionalArrowsSR.size(), 4U)
      << "arrows on inactive objects are left out";

  // Gives the indices of the lit arrows and checks on the way that the others have the unlit
  // colour, so a third colour cannot slip through.
  const auto red = [&] {
    std::vector<int> lit;
    for (std::size_t i = 0; i < 4; ++i) {
      if (highlighter.ArrowColor(i) == DirectionHighlighter::kLit) {
        lit.push_back(static_cast<int>(i));
      } else {
        EXPECT_EQ(highlighter.ArrowColor(i), DirectionHighlighter::kUnlit);
      }
    }
    return lit;
  };
  EXPECT_EQ(red(), std::vector<int>{0});
  engine.SetTimeScale(1e-4);
  // Twenty frames of 0.05 s make one real second and so one move; after arrow 3 the light wraps to
  // arrow 0.
  for (int expected : {1, 2, 3, 0, 1}) {
    Frames(20, 0.05);
    EXPECT_EQ(red(), std::vector<int>{expected});
  }
  EXPECT_EQ(shared->color, DirectionHighlighter::kUnlit) << "the shared material is left alone";

  row.SetActive(false);
  // Three seconds off, then three on. Three moves from arrow 1 would end at arrow 0 and six at
  // arrow 3, so finding arrow 1 still lit shows that the highlighter stopped.
  Frames(60, 0.05);
  row.SetActive(true);
  Frames(60, 0.05);
  EXPECT_EQ(red(), std::vector<int>{1}) << "switched off, it stops for good and keeps its colours";
}

TEST_F(Aids, HighlighterColoursUiArrowsToo) {
  GameObject& row = engine.CreateObject("Arrows");
  auto& highlighter = row.AddComponent<DirectionHighlighter>();
  // The speed is the time between moves in seconds, so ten frames of 0.05 s bring one move. The
  // arrows are added after the component and must still be found.
  highlighter.HighlightSpeed = 0.5F;
  Image& first = row.AddChild("A").AddComponent<Image>();
  Image& second = row.AddChild("B").AddComponent<Image>();
  Frames(1, 0.05);
  EXPECT_EQ(first.color, DirectionHighlighter::kLit);
  Frames(10, 0.05);
  EXPECT_EQ(first.color, DirectionHighlighter::kUnlit);
  EXPECT_EQ(second.color, DirectionHighlighter::kLit);
}

TEST_F(Aids, MapAnimationStepsThroughThePicturesEachRealSecond) {
  struct Case {
    int pictures;
  };
  // Three pictures give 1, 2, 0, 1 over the four steps. A single picture gives 0 throughout: it
  // follows itself and must stay visible.
  for (const Case c : {Case{3}, Case{1}}) {
    SCOPED_TRACE(c.pictures);
    GameObject& map = engine.CreateObject("Map");
    map.SetActive(false);
    map.AddComponent<TraningMapAnim>();
    for (int i = 0; i < c.pictures; ++i) {
      map.AddChild("P" + std::to_string(i)).SetActive(false);
    }
    map.SetActive(true);
    engine.SetTimeScale(1e-4);
    const auto shown = [&] {
      std::vector<int> out;
      for (int i = 0; i < c.pictures; ++i) {
        if (map.Child(static_cast<std::size_t>(i))->activeSelf()) {
          out.push_back(i);
        }
      }
      return out;
    };
    Frames(1, 0.1);
    EXPECT_EQ(shown(), std::vector<int>{0});
    for (int step = 1; step <= 4; ++step) {
      Frames(10, 0.1);
      EXPECT_EQ(shown(), std::vector<int>{step % c.pictures});
    }
    engine.SetTimeScale(1.0);
    // Removed so that the next case builds its own map with nothing left running from this one.
    engine.Destroy(map);
    Frames(1);
  }
  GameObject& empty = engine.CreateObject("EmptyMap");
  empty.AddComponent<TraningMapAnim>();
  Frames(3, 1.0);  // nothing to show, nothing breaks
}

TEST_F(Aids, MarkerTiltKeepsItsHeadingAndRoll) {
  GameObject& marker = engine.CreateObject("Marker");
  marker.local().rotation = QuatFromEulerDegrees({15.0F, 135.0F, -20.0F});
  auto& handler = marker.AddComponent<TransformHandler>();
  // At 90 degrees heading and roll turn about the same axis and cannot be read back separately, so
  // the return to 0 shows that the heading was remembered. Whole rotations are compared, because
  // different angle triples can describe the same one.
  handler.SetRotation(90.0F);
  EXPECT_LT(DegreesFrom(marker.local().rotation, {90.0F, 135.0F, -20.0F}), 0.01F);
  handler.SetRotation(0.0F);
  EXPECT_LT(DegreesFrom(marker.local().rotation, {0.0F, 135.0F, -20.0F}), 0.01F)
      << "lying flat must not lose the heading";
  // Turned by something else in between, the marker keeps the new heading.
  marker.local().rotation = QuatFromEulerDegrees({0.0F, 45.0F, 0.0F});
  handler.SetRotation(90.0F);
  handler.SetRotation(0.0F);
  EXPECT_LT(DegreesFrom(marker.local().rotation, {0.0F, 45.0F, 0.0F}), 0.01F);
}

TEST_F(Aids, TrailerLimitZoneLimitsEveryHitchBelowTheTruckForGood) {
  GameObject& zone = engine.CreateObject("TrailerLimit");
  zone.SetActive(false);
  auto& limit = zone.AddComponent<TrailerRotateAngle>();
  // Set while the zone is inactive; once it is activated the value is found in softJointLimit.
  limit.YLimit = 35.0F;
  zone.SetActive(true);
  EXPECT_FLOAT_EQ(limit.softJointLimit.limit, 35.0F);

  // The joints mark how far the search has to reach: a child, a grandchild and a child that is
  // inactive.
  GameObject& frontTrailer = truck->AddChild("FrontTrailer");
  auto& front = frontTrailer.AddComponent<ConfigurableJoint>();
  auto& rear = frontTrailer.AddChild("RearTrailer").AddComponent<ConfigurableJoint>();
  GameObject& hidden = truck->AddChild("Spare");
  hidden.SetActive(false);
  auto& spare = hidden.AddComponent<ConfigurableJoint>();
  GameObject& other = engine.CreateObject("TrafficCar");
  auto& traffic = other.AddChild("Hitch").AddComponent<ConfigurableJoint>();
  const float before = traffic.angularYLimit();

  limit.OnTriggerEnter(other);  // not the player
  EXPECT_FLOAT_EQ(traffic.angularYLimit(), before);
  limit.OnTriggerEnter(*truck);
  // A second entry must leave the limit at 35.
  limit.OnTriggerEnter(*truck);
  for (const ConfigurableJoint* j : {&front, &rear, &spare}) {
    EXPECT_FLOAT_EQ(j->angularYLimit(), 35.0F);
  }
  EXPECT_FLOAT_EQ(traffic.angularYLimit(), before);
}

}  // namespace
}  // namespace bv::test
