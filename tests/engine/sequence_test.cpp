/*
 * Checks how coroutine sequences started on a component run, wait, nest, stop and fail, and how
 * delayed calls by method name follow game time. The bodies in Sequencer append marks to one log
 * or count ticks, so that record shows how far each body got and in what order. A test starts a
 * body, moves the fixture's clock on by frames or real seconds, and compares the record. Caller
 * does the same for Invoke with a plain counter.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

class Sequencer : public Component {
  BV_COMPONENT(Sequencer)

 public:
  std::vector<std::string> log;

  Task Steps(std::string label, double gameWait) {
    log.push_back(label + ":begin");
    co_await WaitSeconds(gameWait);
    log.push_back(label + ":end");
  }
  Task RealWait(double seconds) {
    co_await WaitRealSeconds(seconds);
    log.push_back("real");
  }
  Task GameWait(double seconds) {
    co_await WaitSeconds(seconds);
    log.push_back("game");
  }
  // Counts once on start and once for each frame it is resumed in, so two frames give 3. It has no
  // end of its own and writes through the pointer, which must outlive the sequence.
  Task Counter(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await NextFrame();
    }
  }
  Task Inner() {
    log.push_back("inner:begin");
    co_await NextFrame();
    log.push_back("inner:end");
  }
  Task Outer() {
    log.push_back("outer:begin");
    co_await Inner();
    log.push_back("outer:end");
  }
  Task StopsItself() {
    log.push_back("before");
    StopSequence("StopsItself");
    // Stopping itself does not unwind the body on the spot: it runs on to this wait and is not
    // resumed from it.
    co_await NextFrame();
    log.push_back("never");
  }
  Task Throws() {
    co_await NextFrame();
    throw std::runtime_error("bad sequence");
  }
  Task UntilFlag(const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    log.push_back("flag");
  }
  Task ThrowsAtOnce() {
    throw std::runtime_error("bad first step");
    // Not reached, but its keyword makes the function a coroutine. Without it the throw would
    // leave the call itself, before StartSequence received a Task.
    co_return;
  }
  Task UntilThrows(bool standard) {
    // The return type is spelled out because both paths throw, and a deduced type would be void
    // instead of bool.
    co_await WaitUntil([standard]() -> bool {
      if (standard) {
        throw std::runtime_error("bad condition");
      }
      // Not derived from std::exception, so there is no text to report and the handler is expected
      // to get "unknown exception".
      throw 7;
    });
    log.push_back("after the condition");
  }
  Task AroundUntilThrows() {
    // The inner failure comes out of this co_await, so the mark below is skipped and the report
    // names the outer sequence.
    co_await UntilThrows(true);
    log.push_back("after the inner sequence");
  }
};

using Sequences = EngineFixture;

TEST_F(Sequences, StartRunsSynchronouslyUpToTheFirstWait) {
  auto& s = engine.CreateObject("S").AddComponent<Sequencer>();
  EXPECT_TRUE(s.StartSequence("Steps", s.Steps("a", 1.0)));
  EXPECT_THAT(s.log, ElementsAre("a:begin"));
  EXPECT_TRUE(s.IsSequenceRunning("Steps"));
}

TEST_F(Sequences, GameWaitFiresAtItsBoundaryNotBefore) {
  auto& s = engine.CreateObject("S").AddComponent<Sequencer>();
  // At 60 frames a second 0.1 s is six frames; the two checks sit after the third and the sixth.
  s.StartSequence("Steps", s.Steps("a", 0.1));
  Frames(3);  // 0.05 s
  EXPECT_THAT(s.log, ElementsAre("a:begin"));
  Frames(3);  // 0.1 s
  EXPECT_THAT(s.log, ElementsAre("a:begin", "a:end"));
  EXPECT_FALSE(s.IsSequenceRunning("Steps"));
}

TEST_F(Sequences, RealWaitsIgnoreTheTimeScaleAndGameWaitsStretch) {
  auto& s = engine.CreateObject("S").AddComponent<Sequencer>();
  engine.SetTimeScale(1e-4);
  s.StartSequence("RealWait", s.RealWait(1.0));
  s.StartSequence("GameWait", s.GameWait(1.0));
  RealSeconds(1.0);
  EXPECT_THAT(s.log, ElementsAre("real"));
  RealSeconds(60.0);
  EXPECT_THAT(s.log, ElementsAre("real")) << "a minute of real time is 6 ms of game time";
  // 61 s of real time at 1e-4 is 0.0061 s of game time, so the game wait still needs almost a
  // whole second once the scale is back to 1.
  engine.SetTimeScale(1.0);
  RealSeconds(1.0);
  EXPECT_THAT(s.log, ElementsAre("real", "game"));
}

TEST_F(Sequences, StopByNameEndsEveryCopyAndOnlyThatName) {
  auto& s = engine.CreateObject("S").AddComponent<Sequencer>();
  s.StartSequence("Steps", s.Steps("a", 1.0));
  s.StartSequence("Steps", s.Steps("b", 1.0));
  s.StartSequence("Other", s.Steps("c", 1.0));
  s.StopSequence("Steps");
  EXPECT_FALSE(s.IsSequenceRunning("Steps"));
  RealSeconds(1.5);
  EXPECT_THAT(s.log, ElementsAre("a:begin", "b:begin", "c:begin", "c:end"));
}

TEST_F(Sequences, DeactivationAndDestructionEndSequences) {
  int ticks = 0;
  GameObject& o = engine.CreateObject("S");
  auto& s = o.AddComponent<Sequencer>();
  s.StartSequence("Counter", s.Counter(&ticks));
  Frames(2);
  EXPECT_EQ(ticks, 3);
  o.SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  o.SetActive(true);
  Frames(2);
  EXPECT_EQ(ticks, 3) << "a reactivated object does not resume old sequences";
  EXPECT_TRUE(s.StartSequence("Counter", s.Counter(&ticks))) << "a new sequence may start";
  EXPECT_EQ(ticks, 4);
  engine.Destroy(o);
  Frames(3);
  EXPECT_EQ(ticks, 5) << "one more frame ran before the end-of-frame destroy";
  EXPECT_EQ(engine.RunningSequenceCount(), 0U);
}

TEST_F(Sequences, StartOnInactiveObjectIsRefused) {
  GameObject& o = engine.CreateObject("S");
  auto& s = o.AddComponent<Sequencer>();
  o.SetActive(false);
  // SetLogSink hands back the sink it replaces, so despite its name quiet holds the previous one,
  // and moving it back in restores the earlier logging.
  auto quiet = SetLogSink([](LogLevel, std::string_view, std::string_view) {});
  // The Task is built before StartSequence can refuse it, yet the log stays empty: a body does not
  // run until it is started.
  EXPECT_FALSE(s.StartSequence("Steps", s.Steps("a", 0.0)));
  SetLogSink(std::move(quiet));
  EXPECT_TRUE(s.log.empty());
}

TEST_F(Sequences, AwaitingASequenceRunsItInlineAndResumesAfterIt) {
  auto& s = engine.CreateObject("S").AddComponent<Sequencer>();
  s.StartSequence("Outer", s.Outer());
  EXPECT_THAT(s.log, ElementsAre("outer:begin", "inner:begin"));
  // One frame finishes both: the inner body resumes and ends, and the outer body waiting for it
  // continues in that same frame.
  Frames(1);
  EXPECT_THAT(s.log, ElementsAre("outer:begin", "inner:begin", "inner:end", "outer:end"));
  s.log.clear();
  s.StartSequence("Outer", s.Outer());
  s.StopSequence("Outer");
  Frames(2);
  EXPECT_THAT(s.log, ElementsAre("outer:begin", "inner:begin")) << "stop ends the nested chain";
}

TEST_F(Sequences, SelfStopEndsAtTheNextWaitAndExceptionsEndOnlyTheirSequence) {
  auto& s = engine.CreateObject("S").AddComponent<Sequencer>();
  s.StartSequence("StopsItself", s.StopsItself());
  auto quiet = SetLogSink([](LogLevel, std::string_view, std::string_view) {});
  s.StartSequence("Throws", s.Throws());
  s.StartSequence("Steps", s.Steps("a", 0.05));
  Frames(5);
  SetLogSink(std::move(quiet));
  EXPECT_THAT(s.log, ElementsAre("before", "a:begin", "a:end"));
  EXPECT_EQ(engine.RunningSequenceCount(), 0U);
}

TEST_F(Sequences, ExceptionsOfABodyOrAConditionEndTheSequenceAndReachTheErrorHandler) {
  struct Case {
    const char* name;
    std::function<Task(Sequencer&)> make;
    const char* what;
    // True when the body fails inside StartSequence, which then returns false; the others fail in
    // a later frame, after a successful start.
    bool endsInFirstSteps;
  };
  const Case cases[] = {
      {"Throws", [](Sequencer& s) { return s.Throws(); }, "bad sequence", false},
      {"ThrowsAtOnce", [](Sequencer& s) { return s.ThrowsAtOnce(); }, "bad first step", true},
      {"UntilThrows", [](Sequencer& s) { return s.UntilThrows(true); }, "bad condition", false},
      {"UntilThrowsOther", [](Sequencer& s) { return s.UntilThrows(false); }, "unknown exception",
       false},
      {"AroundUntilThrows", [](Sequencer& s) { return s.AroundUntilThrows(); }, "bad condition",
       false},
  };
  std::vector<std::string> errors;
  engine.SetErrorHandler([&errors](std::string_view where, std::string_view what) {
    errors.push_back(std::string(where) + "|" + std::string(what));
  });
  auto quiet = SetLogSink([](LogLevel, std::string_view, std::string_view) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    GameObject& holder = engine.CreateObject("Holder");
    auto& s = holder.AddChild("S").AddComponent<Sequencer>();
    EXPECT_EQ(s.StartSequence(c.name, c.make(s)), !c.endsInFirstSteps);
    Frames(3);
    EXPECT_FALSE(s.IsSequenceRunning(c.name));
    EXPECT_EQ(engine.RunningSequenceCount(), 0U);
    EXPECT_TRUE(s.log.empty()) << "nothing after the throw ran";
    EXPECT_THAT(errors, ElementsAre("sequence " + std::string(c.name) +
                                    " of Sequencer on 'Holder/S'|" + c.what))
        << "reported once, with the sequence and its object";
    // Removes the objects at once instead of at the end of a frame, so the next case starts
    // without an earlier Holder of the same name.
    engine.DestroyImmediate(holder);
  }
  SetLogSink(std::move(quiet));
}

TEST_F(Sequences, ConditionIsTestedEveryFrameFromTheNextOne) {
  bool flag = true;
  auto& s = engine.CreateObject("S").AddComponent<Sequencer>();
  s.StartSequence("UntilFlag", s.UntilFlag(&flag));
  EXPECT_TRUE(s.log.empty());
  Frames(1);
  EXPECT_THAT(s.log, ElementsAre("flag"));
}

class Caller : public Component {
  BV_COMPONENT(Caller)

 public:
  int hides = 0;
  void Hide() { ++hides; }
};

using DelayedCalls = EngineFixture;

TEST_F(DelayedCalls, ScheduleCancelAndPendingByMethodName) {
  // Invoke works from the method's name, which is registered here for the type; a name without an
  // entry, like the one at the end, leaves nothing pending.
  engine.operations().Register<Caller>("Caller", "Hide", &Caller::Hide);
  GameObject& o = engine.CreateObject("C");
  auto& c = o.AddComponent<Caller>();
  c.Invoke("Hide", 0.1);
  EXPECT_TRUE(c.IsInvoking("Hide"));
  Frames(5);
  EXPECT_EQ(c.hides, 0);
  Frames(1);
  EXPECT_EQ(c.hides, 1);
  EXPECT_FALSE(c.IsInvoking("Hide"));

  c.Invoke("Hide", 3.0);
  c.CancelInvoke("Hide");
  EXPECT_FALSE(c.IsInvoking("Hide"));
  // Runs past the 3 s the cancelled call was set for, so a call that was merely hidden from
  // IsInvoking would still be counted.
  RealSeconds(4.0);
  EXPECT_EQ(c.hides, 1);

  c.Invoke("Hide", 0.5);
  o.SetActive(false);  // delayed calls survive deactivation
  RealSeconds(1.0);
  EXPECT_EQ(c.hides, 2);

  auto quiet = SetLogSink([](LogLevel, std::string_view, std::string_view) {});
  c.Invoke("NoSuchMethod", 0.1);
  SetLogSink(std::move(quiet));
  EXPECT_FALSE(c.IsInvoking("NoSuchMethod"));
}

TEST_F(DelayedCalls, DelayedCallsFollowGameTime) {
  engine.operations().Register<Caller>("Caller", "Hide", &Caller::Hide);
  auto& c = engine.CreateObject("C").AddComponent<Caller>();
  engine.SetTimeScale(1e-4);
  c.Invoke("Hide", 1.0);
  // Ten real seconds at 1e-4 are 0.001 s of game time, far short of the 1 s delay.
  RealSeconds(10.0);
  EXPECT_EQ(c.hides, 0);
  EXPECT_TRUE(c.IsInvoking("Hide"));
}

}  // namespace
}  // namespace bv::test
