#include "platform/engine/animator.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine/game_object.h"

namespace bv::test {
namespace {

// A track moving its target along x: 0 m at 0 s, 1 m at 1 s, 3 m at 2 s.
AnimationTrack Ramp(std::string target) {
  AnimationTrack t;
  t.target = std::move(target);
  t.keys = {{0.0F, {0.0F, 0.0F, 0.0F}, {}},
            {1.0F, {1.0F, 0.0F, 0.0F}, {}},
            {2.0F, {3.0F, 0.0F, 0.0F}, {}}};
  return t;
}

TEST(AnimatorSample, InterpolatesBetweenKeysWrapsAtTheLengthAndHoldsOutsideTheKeys) {
  const AnimationTrack ramp = Ramp("");
  struct Case {
    float time;
    float length;
    float x;
  };
  const std::vector<Case> cases{
      {0.5F, 4.0F, 0.5F},   // between the first two keys
      {1.5F, 4.0F, 2.0F},   // between the last two
      {3.0F, 4.0F, 3.0F},   // past the last key: held
      {4.5F, 4.0F, 0.5F},   // the second loop
      {-0.5F, 4.0F, 3.0F},  // negative time wraps to 3.5 s: held last key
      {2.5F, 2.0F, 0.5F},   // a clip shorter than its keys wraps at its own length
      {1.0F, 0.0F, 0.0F},   // a zero-length clip holds its first pose
  };
  for (const Case& c : cases) {
    const AnimationKey k = Animator::Sample(ramp, c.time, c.length);
    EXPECT_NEAR(k.position.x, c.x, 1e-4F) << "t=" << c.time << " length=" << c.length;
  }
  EXPECT_EQ(Animator::Sample(AnimationTrack{}, 1.0F, 2.0F).position, glm::vec3(0.0F))
      << "a track without keys gives the rest pose";
}

class AnimatorTest : public EngineFixture {
 protected:
  void SetUp() override {
    previous = SetLogSink(
        [this](LogLevel, std::string_view, std::string_view m) { warnings.emplace_back(m); });
    // Hidden while a test sets its animator up, as a scene builder would.
    root = &engine.CreateObject("Bird");
    root->SetActive(false);
    wing = &root->AddChild("Wing");
  }
  void TearDown() override { SetLogSink(previous); }

  // Two states: "Up" moves the wing up to y = 1, "Side" to x = 2; both hold their pose.
  Animator& MakeAnimator() {
    Animator& a = root->AddComponent<Animator>();
    a.AddBool("Up");
    a.AddBool("Side");
    AnimatorState up{"UpState", "Up", {"UpClip", 1.0F, {}}};
    up.clip.tracks.push_back({"Wing", {{0.0F, {0.0F, 1.0F, 0.0F}, {}}}});
    AnimatorState side{"SideState", "Side", {"SideClip", 1.0F, {}}};
    side.clip.tracks.push_back({"Wing", {{0.0F, {2.0F, 0.0F, 0.0F}, {}}}});
    a.states = {up, side};
    a.crossFadeSeconds = 0.5F;
    root->SetActive(true);
    return a;
  }

  LogSink previous;
  std::vector<std::string> warnings;
  GameObject* root = nullptr;
  GameObject* wing = nullptr;
};

TEST_F(AnimatorTest, FirstTrueStateWinsAndWithNoneTrueTheFirstStatePlays) {
  Animator& a = MakeAnimator();
  Frames(1);
  EXPECT_EQ(a.currentState(), "UpState") << "no parameter true: the first state";
  EXPECT_FLOAT_EQ(wing->local().position.y, 1.0F);

  a.SetBool("Side", true);
  Frames(60);
  EXPECT_EQ(a.currentState(), "SideState");
  EXPECT_FLOAT_EQ(wing->local().position.x, 2.0F);

  a.SetBool("Up", true);
  Frames(60);
  EXPECT_EQ(a.currentState(), "UpState") << "both true: the first in the list";
  EXPECT_EQ(a.parameters().size(), 2U);
}

TEST_F(AnimatorTest, AChangeOfStateBlendsFromTheOldPoseOverTheCrossFade) {
  Animator& a = MakeAnimator();
  Frames(1);
  a.SetBool("Side", true);
  Frames(15);  // a quarter second into a half-second fade
  const glm::vec3 mid = wing->local().position;
  EXPECT_GT(mid.x, 0.5F);
  EXPECT_LT(mid.x, 1.5F);
  EXPECT_GT(mid.y, 0.25F);
  EXPECT_LT(mid.y, 0.75F);
  Frames(16);
  EXPECT_FLOAT_EQ(wing->local().position.x, 2.0F);
  EXPECT_FLOAT_EQ(wing->local().position.y, 0.0F);
}

TEST_F(AnimatorTest, UnknownParameterIsLoggedAndChangesNothing) {
  Animator& a = MakeAnimator();
  a.SetBool("Jump", true);
  EXPECT_FALSE(a.GetBool("Jump"));
  EXPECT_EQ(a.parameters().count("Jump"), 0U);
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("Jump"), std::string::npos);
}

TEST_F(AnimatorTest, AMissingTargetIsLoggedAndTheOtherTracksStillPlay) {
  Animator& a = MakeAnimator();
  a.states[0].clip.tracks.insert(a.states[0].clip.tracks.begin(),
                                 {"Gone", {{0.0F, {5.0F, 5.0F, 5.0F}, {}}}});
  Frames(2);
  EXPECT_FLOAT_EQ(wing->local().position.y, 1.0F);
  bool named = false;
  for (const std::string& w : warnings) {
    named = named || w.find("Gone") != std::string::npos;
  }
  EXPECT_TRUE(named);
}

TEST_F(AnimatorTest, PlaysOnRealTimeWhenAskedAndOnGameTimeOtherwise) {
  Animator& a = root->AddComponent<Animator>();
  AnimatorState s{"Ramp", "", {"Ramp", 2.0F, {Ramp("Wing")}}};
  a.states = {s};
  root->SetActive(true);
  engine.SetTimeScale(0.0001);
  RealSeconds(0.5);
  EXPECT_LT(wing->local().position.x, 0.01F) << "game time all but stops in a pause";
  EXPECT_LT(a.stateTime(), 0.01F);

  a.unscaledTime = true;
  RealSeconds(0.5);
  EXPECT_NEAR(wing->local().position.x, 0.5F, 0.05F);
}

TEST_F(AnimatorTest, ShownAgainItStartsFromTheChosenStatesFirstPose) {
  Animator& a = MakeAnimator();
  a.states[1].clip.tracks[0] = Ramp("Wing");
  a.states[1].clip.length = 2.0F;
  a.SetBool("Side", true);
  Frames(1);
  RealSeconds(1.5);
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_NEAR(a.stateTime(), 0.0F, 1e-6F);
  EXPECT_NEAR(wing->local().position.x, 0.0F, 1e-6F) << "no blend from the hidden pose";
}

}  // namespace
}  // namespace bv::test
