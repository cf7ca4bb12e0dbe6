/*
 * Checks how scenes, resources, lookups, named operations and the physics clock behave across
 * frames. Scenes and resources are registered as builder functions; the engine runs a builder to
 * the end before it wakes the objects made in it. A load asked for from inside a frame is carried
 * out only when that frame ends, whereas LoadSceneNow called between frames takes effect before it
 * returns. Tests therefore load a scene first, fetch pointers from it afterwards, and look objects
 * up again once another scene has replaced it.
 */
#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

class Marker : public Component {
  BV_COMPONENT(Marker)

 public:
  int value = 0;
  void SetValue(int v) { value = v; }
  void Bump() { ++value; }
  void Named(const std::string& s) { text = s; }
  void Scale(float f) { factor = f; }
  std::string text;
  float factor = 0.0F;
};

struct Loader : Component {
  BV_COMPONENT(Loader)
  std::string* seenAfterRequest = nullptr;
  // The name read back is still that of the old scene, so the string is no longer empty and the
  // request is not repeated. seenAfterRequest must point at an empty string before the first
  // frame.
  void Update() override {
    if (seenAfterRequest->empty()) {
      engine().LoadScene("Second");
      *seenAfterRequest = engine().activeSceneName();
    }
  }
};

// Asks for an immediate load of "Second" from inside a frame, then keeps using itself.
struct ImpatientLoader : Component {
  BV_COMPONENT(ImpatientLoader)
  struct Seen {
    // These results live outside the component, because it is destroyed with its scene while the
    // test still has to read them.
    bool asked = false;
    std::string sceneRightAfter;
    std::string ownNameRightAfter;
  };
  bool fromSequence = false;
  Seen* seen = nullptr;
  void Start() override {
    if (fromSequence) {
      StartSequence("AskLater", AskLater());
    }
  }
  void Update() override {
    if (!fromSequence) {
      Ask();
    }
  }
  // NextFrame puts the request one frame after Start, so it comes from a resumed coroutine rather
  // than from a hook.
  Task AskLater() {
    co_await NextFrame();
    Ask();
  }
  // Goes on using engine() and gameObject() after the load request. Were the scene replaced at
  // once, both calls would go through a destroyed component.
  void Ask() {
    if (seen->asked) {
      return;
    }
    seen->asked = true;
    engine().LoadSceneNow("Second");
    seen->sceneRightAfter = engine().activeSceneName();
    seen->ownNameRightAfter = gameObject().name();
  }
};

class Scenes : public EngineFixture {
 protected:
  void SetUp() override {
    engine.RegisterScene("First", [](Scene& s) {
      GameObject& root = s.CreateRoot("Root");
      root.AddChild("Panel").AddChild("Button").SetTag("Clickable");
      // Two objects carry the Clickable tag and this one is inactive, so a search that includes
      // inactive objects finds 2 and one that does not finds 1.
      root.AddChild("Hidden").SetActive(false);
      root.FindChild("Hidden")->SetTag("Clickable");
      root.AddComponent<Marker>();
    });
    engine.RegisterScene("Second", [](Scene& s) { s.CreateRoot("Other"); });
    engine.RegisterResource("Crate", [](GameObject& root) {
      root.AddChild("Lid");
      root.AddComponent<Marker>().value = 5;
    });
  }
};

TEST_F(Scenes, LoadHappensAtTheEndOfTheFrameAndPersistentObjectsStay) {
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  GameObject& keeper = engine.CreateObject("Keeper");
  keeper.AddComponent<Probe>(log, "k");
  engine.DontDestroyOnLoad(keeper);

  std::string seen;
  engine.FindPath("Root")->AddComponent<Loader>().seenAfterRequest = &seen;
  Frames(1);
  EXPECT_EQ(seen, "First") << "the old scene runs to the end of the frame";
  EXPECT_EQ(engine.activeSceneName(), "Second");
  EXPECT_EQ(engine.FindPath("Root"), nullptr);
  EXPECT_NE(engine.FindPath("Other"), nullptr);
  EXPECT_EQ(engine.FindPath("Keeper"), &keeper);
  EXPECT_THAT(log, ElementsAre("k:Awake", "k:OnEnable", "k:Start")) << "the keeper saw no disable";
}

TEST_F(Scenes, UnknownSceneOrResourceIsRefusedAndTheSceneStays) {
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  std::vector<std::string> errors;
  auto previous = SetLogSink([&errors](LogLevel level, std::string_view, std::string_view m) {
    if (level == LogLevel::Error)
      errors.emplace_back(m);
  });
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  EXPECT_EQ(engine.Instantiate("NoSuchThing"), nullptr);
  SetLogSink(std::move(previous));
  Frames(1);
  EXPECT_EQ(engine.activeSceneName(), "First");
  ASSERT_EQ(errors.size(), 2U);
  EXPECT_THAT(errors[0], ::testing::HasSubstr("Nowhere"));
  EXPECT_THAT(errors[1], ::testing::HasSubstr("NoSuchThing"));
}

TEST_F(Scenes, PathsTagsAndTypeLookups) {
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  EXPECT_NE(engine.FindPath("Root/Panel/Button"), nullptr);
  EXPECT_EQ(engine.FindPath("**/Button"), engine.FindPath("Root/Panel/Button"));
  EXPECT_EQ(engine.FindPath("**/Panel/Button"), engine.FindPath("Root/Panel/Button"));
  EXPECT_EQ(engine.FindPath("Panel/Button"), nullptr) << "plain paths start at a root";
  EXPECT_EQ(engine.FindAllWithTag("Clickable", true).size(), 2U);
  EXPECT_EQ(engine.FindAllWithTag("Clickable", false).size(), 1U);
  EXPECT_EQ(engine.FindWithTag("Clickable")->name(), "Button");
  EXPECT_EQ(engine.FindPath("**/Button")->Path(), "Root/Panel/Button");
  EXPECT_NE(engine.FindFirstActive<Marker>(), nullptr);
  EXPECT_EQ(engine.FindFirstActive("Marker"), engine.FindFirstActive<Marker>());
  engine.FindPath("Root")->SetActive(false);
  EXPECT_EQ(engine.FindFirstActive("Marker"), nullptr);
}

TEST_F(Scenes, AnObjectKeptAcrossLoadsByItsBuilderWakesOnceTheBuilderReturns) {
  // Starts at 99 so that a 0 can only mean the builder ran and found the log empty.
  std::size_t hooksDuringBuild = 99;
  engine.RegisterScene("WithKeeper", [this, &hooksDuringBuild](Scene& s) {
    GameObject& keeper = s.CreateRoot("Keeper");
    keeper.AddComponent<Probe>(log, "k").recordFrames = true;
    keeper.AddChild("Asleep").SetActive(false);
    keeper.FindChild("Asleep")->AddComponent<Probe>(log, "asleep");
    engine.DontDestroyOnLoad(keeper);
    keeper.AddComponent<Probe>(log, "late");
    // The object is already marked to persist, yet switching it off and on here must run no hook
    // and leave no OnDisable behind in the log.
    keeper.SetActive(false);
    keeper.SetActive(true);
    hooksDuringBuild = log.size();
  });
  ASSERT_TRUE(engine.LoadSceneNow("WithKeeper"));
  EXPECT_EQ(hooksDuringBuild, 0U) << "no hook runs while the builder is still setting fields";
  EXPECT_THAT(log, ElementsAre("k:Awake", "k:OnEnable", "late:Awake", "late:OnEnable"));
  Frames(1);
  EXPECT_THAT(log, ElementsAre("k:Awake", "k:OnEnable", "late:Awake", "late:OnEnable", "k:Start",
                               "late:Start", "k:Update", "k:LateUpdate"));
  ASSERT_TRUE(engine.LoadSceneNow("Second"));
  GameObject* keeper = engine.FindPath("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->scene(), &engine.persistentScene());
  log.clear();
  keeper->FindChild("Asleep")->SetActive(true);
  EXPECT_THAT(log, ElementsAre("asleep:Awake", "asleep:OnEnable"));
}

TEST_F(Scenes, AnImmediateLoadAskedForInsideAFrameWaitsForTheEndOfTheFrame) {
  for (const bool fromSequence : {false, true}) {
    SCOPED_TRACE(fromSequence ? "from a sequence" : "from Update");
    ImpatientLoader::Seen seen;
    // The second pass registers the same name again and its builder takes the place of the first,
    // so the asker writes to the current seen. That local can go at the end of the pass because
    // loading "Second" has removed the asker by then.
    engine.RegisterScene("Impatient", [fromSequence, &seen](Scene& s) {
      auto& asker = s.CreateRoot("Asker").AddComponent<ImpatientLoader>();
      asker.fromSequence = fromSequence;
      asker.seen = &seen;
    });
    ASSERT_TRUE(engine.LoadSceneNow("Impatient"));
    Frames(1);
    if (fromSequence) {
      EXPECT_FALSE(seen.asked);
      Frames(1);
    }
    EXPECT_TRUE(seen.asked);
    EXPECT_EQ(seen.sceneRightAfter, "Impatient") << "the caller's scene runs to the frame's end";
    EXPECT_EQ(seen.ownNameRightAfter, "Asker");
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_NE(engine.FindPath("Other"), nullptr);
  }
}

TEST_F(Scenes, ResourcesAreBuiltWholeThenWokenUnderTheirParent) {
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  GameObject* panel = engine.FindPath("Root/Panel");
  GameObject* crate = engine.Instantiate("Crate", panel, glm::vec3(1, 2, 3));
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->Path(), "Root/Panel/Crate");
  EXPECT_NE(crate->FindChild("Lid"), nullptr);
  EXPECT_EQ(crate->GetComponent<Marker>()->value, 5);
  EXPECT_TRUE(crate->GetComponent<Marker>()->isActiveAndEnabled());
  EXPECT_FLOAT_EQ(crate->WorldPosition().y, 2.0F);
}

TEST_F(Scenes, BoundOperationsCallByNameWithTheirArgument) {
  OperationRegistry& ops = engine.operations();
  ops.Register<Marker>("Marker", "SetValue", &Marker::SetValue);
  ops.Register<Marker>("Marker", "Bump", &Marker::Bump);
  ops.Register<Marker>("Marker", "Named", &Marker::Named);
  ops.Register<Marker>("Marker", "Scale", &Marker::Scale);
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  auto* m = engine.FindFirstActive<Marker>();
  std::string error;
  // The calls build on one another: SetValue leaves 4 and Bump makes it the 5 checked below.
  EXPECT_TRUE(ops.Call(*m, "SetValue", OpArg{4}, &error));
  EXPECT_TRUE(ops.Call(*m, "Bump", OpArg{}, &error));
  EXPECT_TRUE(ops.Call(*m, "Scale", OpArg{2}, &error)) << "an int fits a float argument";
  EXPECT_TRUE(ops.Call(*m, "Named", OpArg{std::string("x")}, &error));
  EXPECT_EQ(m->value, 5);
  EXPECT_FLOAT_EQ(m->factor, 2.0F);
  EXPECT_EQ(m->text, "x");
  EXPECT_FALSE(ops.Call(*m, "Named", OpArg{3}, &error));
  EXPECT_EQ(error, "Marker.Named takes string");
  EXPECT_FALSE(ops.Call(*m, "Missing", OpArg{}, &error));
  EXPECT_EQ(error, "no operation 'Missing' on Marker");
}

TEST_F(Scenes, AFloatReachesAnIntOperationOnlyWhenItIsWholeAndFits) {
  OperationRegistry& ops = engine.operations();
  ops.Register<Marker>("Marker", "SetValue", &Marker::SetValue);
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  auto* m = engine.FindFirstActive<Marker>();
  EXPECT_TRUE(ops.Call(*m, "SetValue", OpArg{-7.0F}));
  EXPECT_EQ(m->value, -7);
  // 2.5 is not whole and the rest do not fit. 2147483648 is one above the largest 32-bit int, and
  // that largest value itself rounds up to it as a float, so an upper bound compared in float has
  // to be exclusive.
  for (const float refused : {2.5F, 1e30F, -1e30F, 2147483648.0F, std::nanf("")}) {
    EXPECT_FALSE(ops.Call(*m, "SetValue", OpArg{refused})) << refused;
    EXPECT_EQ(m->value, -7) << refused;
  }
}

TEST_F(Scenes, PhysicsStepsFollowGameTimeAndDropAfterLongGaps) {
  int steps = 0;
  engine.AddPhysicsHook([&steps](double dt) {
    EXPECT_DOUBLE_EQ(dt, 0.02);
    ++steps;
  });
  RealSeconds(1.0);
  EXPECT_EQ(steps, 50);
  engine.SetTimeScale(1e-4);
  // Ten real seconds at a scale of 1e-4 make 0.001 s of game time, far short of one 0.02 s step.
  RealSeconds(10.0);
  EXPECT_EQ(steps, 50) << "a paused game all but freezes physics";
  engine.SetTimeScale(1.0);
  steps = 0;
  Frames(1, 30.0);  // a resume after the phone slept: 0.25 s counts, 12 steps are due
  EXPECT_EQ(steps, Engine::kMaxPhysicsStepsPerFrame);
  // The remainder goes too: 12 steps use 0.24 s of the 0.25 s, and had the last 0.01 s been kept,
  // this frame of 1/60 s would reach about 0.027 s and step. Starting from zero, it takes two
  // frames, about 0.033 s, to earn the next step.
  Frames(1);
  EXPECT_EQ(steps, Engine::kMaxPhysicsStepsPerFrame) << "the steps over the cap are dropped";
  Frames(1);
  EXPECT_EQ(steps, Engine::kMaxPhysicsStepsPerFrame + 1);
}

TEST_F(Scenes, TimeScaleRefusesNonsense) {
  auto quiet = SetLogSink([](LogLevel, std::string_view, std::string_view) {});
  engine.SetTimeScale(-1.0);
  // NaN compares false with every number, so a plain test for a negative scale would let it
  // through. After both refusals the scale is still the 1.0 it started with.
  engine.SetTimeScale(std::numeric_limits<double>::quiet_NaN());
  SetLogSink(std::move(quiet));
  EXPECT_EQ(engine.timeScale(), 1.0);
}

}  // namespace
}  // namespace bv::test
