/*
 * Pins down when the engine calls a component's hooks, from Awake through the frame hooks to
 * OnDestroy. Small components are attached to objects on a virtual clock, a known number of frames
 * is run, and a shared journal or a set of counters is compared with the expected result. Outside
 * a scene builder, Awake and OnEnable run inside AddComponent when the object is active, while
 * Start waits for the next frame. The physics step is 0.02 s, so the frame length passed to Frames
 * decides whether FixedUpdate shows up.
 */
#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Reader : Component {
  BV_COMPONENT(Reader)
  int field = 0;
  // -1 is neither the default 0 nor the 7 a builder sets, so an Awake that never ran can be told
  // from one that ran too early.
  int seenInAwake = -1;
  void Awake() override { seenInAwake = field; }
};
// Reads in Start because the Reader on the same object has had its Awake by then. out is
// dereferenced unchecked, so it must be set before the first frame.
struct Watcher : Component {
  BV_COMPONENT(Watcher)
  int* out = nullptr;
  void Start() override { *out = gameObject().GetComponent<Reader>()->seenInAwake; }
};
struct SelfDestruct : Component {
  BV_COMPONENT(SelfDestruct)
  void Awake() override { engine().DestroyImmediate(gameObject()); }
};
struct Thrower : Component {
  BV_COMPONENT(Thrower)
  void Update() override { throw std::runtime_error("boom"); }
};

using Lifecycle = EngineFixture;

TEST_F(Lifecycle, HooksRunInFrameOrderAndEndWithDisableThenDestroy) {
  GameObject& object = engine.CreateObject("A");
  Probe& probe = object.AddComponent<Probe>(log, "a");
  probe.recordFrames = true;
  EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable"));

  log.clear();
  // The first frame starts the component and gives it no FixedUpdate; the second opens with the
  // physics step, so two frames yield one FixedUpdate.
  Frames(2, 0.02);  // one physics step per frame
  EXPECT_THAT(log, ElementsAre("a:Start", "a:Update", "a:LateUpdate", "a:FixedUpdate", "a:Update",
                               "a:LateUpdate"));

  log.clear();
  engine.Destroy(object);
  EXPECT_THAT(log, IsEmpty()) << "destroy waits for the end of the frame";
  Frames(1, 0.0);
  EXPECT_THAT(log, ElementsAre("a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"));
  EXPECT_EQ(engine.FindPath("A"), nullptr);
}

TEST_F(Lifecycle, SceneBuilderFieldsAreSetBeforeAwake) {
  int seen = -1;
  engine.RegisterScene("S", [&seen](Scene& scene) {
    GameObject& o = scene.CreateRoot("O");
    // The field is set after AddComponent has returned, so 7 shows that Awake waited for the
    // builder; an Awake inside AddComponent would have seen 0.
    o.AddComponent<Reader>().field = 7;
    o.AddComponent<Watcher>().out = &seen;
  });
  ASSERT_TRUE(engine.LoadSceneNow("S"));
  Frames(1);
  EXPECT_EQ(seen, 7);
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationAndNotBefore) {
  GameObject& parent = engine.CreateObject("P");
  parent.SetActive(false);
  GameObject& child = parent.AddChild("C");
  child.AddComponent<Probe>(log, "c");
  Frames(3);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  EXPECT_THAT(log, ElementsAre("c:Awake", "c:OnEnable"));
  // No frame has run since the first activation, so Start is still pending through this off and on
  // and comes once, in the frame below.
  parent.SetActive(false);
  parent.SetActive(true);
  Frames(1);
  EXPECT_THAT(log, ElementsAre("c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable", "c:Start"))
      << "Awake and Start run once";
}

TEST_F(Lifecycle, ComponentDisabledBeforeItsFirstFrameNeverStartsUntilEnabled) {
  GameObject& object = engine.CreateObject("A");
  Probe& probe = object.AddComponent<Probe>(log, "a");
  probe.SetEnabled(false);
  Frames(2);
  EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable", "a:OnDisable"));
  probe.SetEnabled(true);
  Frames(1);
  EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable", "a:Start"));
}

TEST_F(Lifecycle, DestroyImmediateRemovesAtOnceEvenFromItsOwnAwake) {
  GameObject& object = engine.CreateObject("Doomed");
  // Added before SelfDestruct, so the probe is already enabled when the object goes and must get
  // OnDisable and OnDestroy within the next AddComponent call.
  object.AddComponent<Probe>(log, "p");
  object.AddComponent<SelfDestruct>();
  EXPECT_EQ(engine.FindPath("Doomed"), nullptr);
  EXPECT_THAT(log, ElementsAre("p:Awake", "p:OnEnable", "p:OnDisable", "p:OnDestroy"));
  Frames(2);
  EXPECT_EQ(engine.LiveComponentCount(), 0U);
}

TEST_F(Lifecycle, ExceptionInAHookIsReportedAndTheFrameGoesOn) {
  std::vector<std::string> errors;
  engine.SetErrorHandler([&errors](std::string_view where, std::string_view what) {
    errors.push_back(std::string(where) + "|" + std::string(what));
  });
  engine.CreateObject("T").AddComponent<Thrower>();
  Probe& after = engine.CreateObject("P").AddComponent<Probe>(log, "p");
  after.recordFrames = true;
  auto quiet = SetLogSink([](LogLevel, std::string_view, std::string_view) {});
  Frames(1);
  // SetLogSink returns the sink it replaces, so quiet holds the earlier one; putting it back keeps
  // the silent sink from outlasting the test.
  SetLogSink(std::move(quiet));
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0], "Thrower.Update on 'T'|boom");
  EXPECT_THAT(log, ::testing::Contains("p:Update"));
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

struct AppStateListener : Component {
  BV_COMPONENT(AppStateListener)
  std::vector<std::string> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
};

TEST_F(Lifecycle, ApplicationPauseAndFocusReachActiveComponentsOnly) {
  auto& awake = engine.CreateObject("A").AddComponent<AppStateListener>();
  GameObject& sleeping = engine.CreateObject("B");
  auto& asleep = sleeping.AddComponent<AppStateListener>();
  // This listener was enabled once already; what counts is its state at the broadcast.
  sleeping.SetActive(false);
  engine.BroadcastApplicationFocus(false);
  engine.BroadcastApplicationPause(true);
  engine.BroadcastApplicationPause(false);
  EXPECT_THAT(awake.heard, ElementsAre("blur", "pause", "resume"));
  EXPECT_THAT(asleep.heard, IsEmpty());
}

namespace hooks {
// Frame hooks reached by every way a type can come by an override.
struct Counts {
  int update = 0;
  int late = 0;
  int fixed = 0;
};
struct Public : Component {
  BV_COMPONENT(Public)
  Counts* counts = nullptr;
  void Update() override { ++counts->update; }
  void FixedUpdate() override { ++counts->fixed; }
};
struct Inherited : Public {
  BV_COMPONENT(Inherited)
};
// The override is private. A virtual call through the base ignores that, but naming
// &Hidden::LateUpdate from outside the class does not compile, so finding overrides that way would
// miss it.
struct Hidden : Component {
  BV_COMPONENT(Hidden)
  Counts* counts = nullptr;

 private:
  void LateUpdate() override { ++counts->late; }
};
struct HiddenBase : Hidden {
  BV_COMPONENT(HiddenBase)
};
struct Plain : Component {
  BV_COMPONENT(Plain)
};
}  // namespace hooks

TEST_F(Lifecycle, EveryOverriddenFrameHookRunsHoweverTheTypeGotIt) {
  hooks::Counts pub;
  hooks::Counts inherited;
  hooks::Counts hidden;
  hooks::Counts hiddenBase;
  GameObject& object = engine.CreateObject("A");
  object.AddComponent<hooks::Public>().counts = &pub;
  object.AddComponent<hooks::Plain>();
  object.AddComponent<hooks::Inherited>().counts = &inherited;
  object.AddComponent<hooks::Hidden>().counts = &hidden;
  object.AddComponent<hooks::HiddenBase>().counts = &hiddenBase;
  Frames(3, 0.02);  // Start, then one physics step per frame
  EXPECT_EQ(pub.update, 3);
  EXPECT_EQ(pub.fixed, 2);
  EXPECT_EQ(inherited.update, 3);
  EXPECT_EQ(inherited.fixed, 2);
  EXPECT_EQ(hidden.late, 3);
  EXPECT_EQ(hiddenBase.late, 3);

  // Switched off and on again, each keeps exactly one place in each of its lists.
  object.SetActive(false);
  // A second entry in the update list would give 5 below instead of 4. Start does not run again,
  // so FixedUpdate is reached in this very frame and goes from 2 to 3.
  object.SetActive(true);
  Frames(1, 0.02);
  EXPECT_EQ(pub.update, 4);
  EXPECT_EQ(pub.fixed, 3);
  EXPECT_EQ(hidden.late, 4);
  EXPECT_EQ(engine.LiveComponentCount(), 5U);
}

}  // namespace
}  // namespace bv::test
