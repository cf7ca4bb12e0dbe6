/*
 * Exercises a local crash reporter through the files it leaves in a temporary folder: one JSON
 * object of current keys and one JSON line per report. The first tests call the reporter directly
 * and then read those files back, while a fixture with an engine checks that an exception thrown
 * by a component ends up in the same reporter. The last tests install the crash handlers in a
 * forked child, let it die, and read its report from the parent. That works because parent and
 * child share the folder path.
 */
#include <dlfcn.h>

#include <csignal>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "analytics_fixture.h"
#include "platform/analytics/crash_handlers.h"
#include "platform/analytics/local_crash_reporter.h"
#include "platform/analytics/stack_trace.h"

namespace bv::test {
namespace {

class CrashReporterTest : public ::testing::Test {
 protected:
  // Parses the whole file as one JSON value. A missing or half-written file makes the parser
  // throw, which gtest reports as a failure of the calling test.
  nlohmann::json KeysFile() const {
    std::ifstream in(dir.path() / LocalCrashReporter::kKeysFile);
    return nlohmann::json::parse(in);
  }
  std::vector<nlohmann::json> ReportsFile() const {
    return ReadJsonLines(dir.path() / LocalCrashReporter::kReportsFile);
  }

  TempDir dir;
};

TEST_F(CrashReporterTest, LatestValueOfEachKeyIsKeptOnDiskAndInReports) {
  LocalCrashReporter crash(dir.path());
  EXPECT_TRUE(crash.SetCustomKey("InterAdCrash", "Started"));
  EXPECT_TRUE(crash.SetCustomKey("InterAdCrash", "InInter1"));
  EXPECT_TRUE(crash.SetCustomKey("AdCrash", "InRewarded"));
  // Read before any report is recorded, so the keys must reach the disk when they are set. The
  // second value of InterAdCrash has replaced "Started" instead of adding an entry.
  EXPECT_EQ(KeysFile(), (nlohmann::json{{"AdCrash", "InRewarded"}, {"InterAdCrash", "InInter1"}}));
  crash.Log("step one");
  crash.RecordNonFatal("std::runtime_error", "show failed");
  const auto reports = ReportsFile();
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_FALSE(reports[0]["fatal"].get<bool>());
  EXPECT_EQ(reports[0]["message"], "show failed");
  EXPECT_EQ(reports[0]["type"], "std::runtime_error");
  EXPECT_EQ(reports[0]["keys"]["InterAdCrash"], "InInter1");
  EXPECT_EQ(reports[0]["logs"], nlohmann::json::array({"step one"}));
  EXPECT_FALSE(reports[0]["stack"].empty());
  EXPECT_EQ(crash.NonFatalMessages(), (std::vector<std::string>{"show failed"}));
}

TEST_F(CrashReporterTest, KeysBeyondTheServiceLimitsAreRefusedNotShortened) {
  LocalCrashReporter crash(dir.path());
  LogCapture capture;
  // Both lengths sit exactly on the limit and are accepted, so this key takes the first of the 64
  // places.
  EXPECT_TRUE(crash.SetCustomKey(std::string(1024, 'k'), std::string(1024, 'v')));
  EXPECT_FALSE(crash.SetCustomKey(std::string(1025, 'k'), "v"));
  EXPECT_FALSE(crash.SetCustomKey("long_value", std::string(1025, 'v')));
  EXPECT_FALSE(crash.SetCustomKey("", "v"));
  // Adds key1 to key63, which with the 1024-character key makes 64. The key64 below would be the
  // 65th and is refused.
  for (int i = 1; i < 64; ++i) {
    ASSERT_TRUE(crash.SetCustomKey("key" + std::to_string(i), "v")) << i;
  }
  EXPECT_FALSE(crash.SetCustomKey("key64", "v"));
  EXPECT_TRUE(capture.Contains("custom key 'key64' refused"));
  // A key that already exists may still change.
  EXPECT_TRUE(crash.SetCustomKey("key1", "changed"));
  const auto keys = crash.CustomKeys();
  EXPECT_EQ(keys.size(), 64U);
  EXPECT_EQ(keys.at("key1"), "changed");
  // The refused value left no entry behind, not even a shortened one.
  EXPECT_EQ(keys.count("long_value"), 0U);
  EXPECT_EQ(KeysFile().size(), 64U);
}

TEST_F(CrashReporterTest, OnlyTheLastBreadcrumbsGoWithAReport) {
  LocalCrashReporter crash(dir.path());
  // Logs crumb 0 to crumb 69. Keeping the newest 64 drops crumb 0 to crumb 5, so the report starts
  // at crumb 6.
  for (int i = 0; i < 70; ++i) {
    crash.Log("crumb " + std::to_string(i));
  }
  crash.RecordNonFatal("", "x");
  const auto logs = ReportsFile().at(0)["logs"];
  ASSERT_EQ(logs.size(), LocalCrashReporter::kMaxLogLines);
  EXPECT_EQ(logs.front(), "crumb 6");
  EXPECT_EQ(logs.back(), "crumb 69");
}

TEST_F(CrashReporterTest, ReportsFromEarlierRunsAreKept) {
  { LocalCrashReporter(dir.path()).RecordNonFatal("", "first run"); }
  // The first reporter was a temporary and is already gone, so this one opens a folder that holds
  // a report. The file keeps both runs in order, while the list in memory covers the current run
  // alone.
  LocalCrashReporter crash(dir.path());
  crash.RecordNonFatal("", "second run");
  const auto reports = ReportsFile();
  ASSERT_EQ(reports.size(), 2U);
  EXPECT_EQ(reports[0]["message"], "first run");
  EXPECT_EQ(crash.NonFatalMessages(), (std::vector<std::string>{"second run"}));
}

TEST_F(CrashReporterTest, AnErrorRaisedEveryFrameKeepsOnlyTheFirstReportsOfTheRun) {
  LocalCrashReporter crash(dir.path());
  LogCapture capture;
  // Each pass offers two non-fatal reports, the uncaught one first, and both draw on the same cap.
  // With a cap of 10, passes 0 to 4 would fill it and the last caught message kept would be
  // "caught 4", which is 10 / 2 - 1.
  for (int i = 0; i < 100; ++i) {
    crash.ReportUncaught("Thrower.Update", "again " + std::to_string(i));
    crash.RecordNonFatal("", "caught " + std::to_string(i));
  }
  // From here on an uncaught error counts as fatal, so the next report is written although the
  // non-fatal cap is used up. That gives cap + 1 lines in the file.
  crash.SetReportUncaughtExceptionsAsFatal(true);
  crash.ReportUncaught("Thrower.Update", "fatal one");
  const int cap = LocalCrashReporter::kMaxReportsPerRun;
  ASSERT_EQ(ReportsFile().size(), static_cast<std::size_t>(cap + 1));
  EXPECT_EQ(ReportsFile().back()["message"], "fatal one") << "fatal ones have their own count";
  EXPECT_EQ(crash.NonFatalMessages().back(), "caught " + std::to_string(cap / 2 - 1));
  EXPECT_TRUE(capture.Contains("non-fatal reports in this run"));
  EXPECT_EQ(capture.lines.size(), 1U) << "said once, not per report";
}

TEST_F(CrashReporterTest, MessagesThatAreNotUtf8StillMakeAReport) {
  LocalCrashReporter crash(dir.path());
  // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump throws on it with its default
  // error handler. The writer has to deal with such text or the report would be lost.
  crash.RecordNonFatal("", std::string("bad \xff bytes"));
  ASSERT_EQ(ReportsFile().size(), 1U);
}

class UncaughtErrors : public AnalyticsFixture {};

class Thrower final : public Component {
  BV_COMPONENT(Thrower)

 public:
  // Throws on every frame, so the engine has to catch it for a second frame to run at all.
  void Update() override { throw std::runtime_error("wheel fell off"); }
};

TEST_F(UncaughtErrors, AnExceptionEscapingAHookIsReportedFatalOnceSwitchedOn) {
  engine.CreateObject("Truck").AddComponent<Thrower>();
  Frames(1);
  // Switched between two frames that raise the same error, so the two reports differ in their
  // fatal flag: the first stays non-fatal and the second is fatal.
  local.crashReporter->SetReportUncaughtExceptionsAsFatal(true);
  Frames(1);
  const auto reports = local.crashReporter->Reports();
  ASSERT_EQ(reports.size(), 2U);
  EXPECT_FALSE(reports[0].fatal);
  EXPECT_TRUE(reports[1].fatal);
  EXPECT_EQ(reports[1].type, "UncaughtException");
  EXPECT_EQ(reports[1].message, "wheel fell off");
  EXPECT_NE(reports[1].where.find("Thrower.Update"), std::string::npos) << reports[1].where;
  EXPECT_NE(reports[1].where.find("Truck"), std::string::npos) << reports[1].where;
  EXPECT_FALSE(reports[1].stack.empty());
}

// The crash handlers end the process; each case runs in a child and the parent reads the
// report the child left behind.
class FatalHandlers : public CrashReporterTest {
 protected:
  // Called inside EXPECT_DEATH, so the handlers are installed in the child alone and `crash` stays
  // null in the parent. The key is set before the handlers go in, so a crash at any later point
  // can report it.
  void Install() {
    crash = std::make_shared<LocalCrashReporter>(dir.path());
    crash->SetCustomKey("InterAdCrash", "InInter2");
    InstallCrashHandlers(engine, crash);
  }
  VirtualClock clock;
  // Built from the clock, which is declared first so that it is constructed earlier and destroyed
  // later than the engine.
  Engine engine{clock};
  std::shared_ptr<LocalCrashReporter> crash;
};

// An exception with no handler reaches std::terminate, as in a destructor or a thread.
[[noreturn]] void ThrowWithoutHandler() {
  try {
    throw std::logic_error("gearbox jammed");
  } catch (...) {
    // Called while the exception is still being handled, so a terminate handler can get it from
    // std::current_exception and read its message. A plain throw would not do, because gtest
    // catches exceptions that leave a death test statement.
    std::terminate();
  }
}

TEST_F(FatalHandlers, TerminateWritesAFatalReportWithKeysAndStack) {
  // The fast style forks at the EXPECT_DEATH line, so the child inherits this fixture and its
  // folder. The threadsafe style would start the binary again and build another fixture.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_DEATH(
      {
        Install();
        ThrowWithoutHandler();
      },
      "");
  const auto reports = ReportsFile();
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_TRUE(reports[0]["fatal"].get<bool>());
  EXPECT_EQ(reports[0]["type"], "Terminate");
  EXPECT_EQ(reports[0]["message"], "gearbox jammed");
  EXPECT_EQ(reports[0]["keys"]["InterAdCrash"], "InInter2");
  EXPECT_FALSE(reports[0]["stack"].empty());
}

TEST_F(FatalHandlers, AFatalSignalLeavesAReportLine) {
  GTEST_FLAG_SET(death_test_style, "fast");
  // std::raise delivers the signal to the calling thread at once, so no real arithmetic fault is
  // needed.
  EXPECT_DEATH(
      {
        Install();
        std::raise(SIGFPE);
      },
      "");
  const auto reports = ReportsFile();
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_TRUE(reports[0]["fatal"].get<bool>());
  EXPECT_EQ(reports[0]["type"], "SIGFPE");
  EXPECT_FALSE(reports[0]["stack"].empty());
}

// A store through an address the compiler cannot see to be bad: a real fault.
[[gnu::noinline]] void StoreThroughABadPointer() {
  // Address 16 lies in the lowest page, which Linux normally leaves unmapped, so the store raises
  // SIGSEGV. Keeping the function out of line gives it a stack frame of its own, which the
  // segmentation fault test counts.
  volatile std::uintptr_t bad = 16;
  *reinterpret_cast<volatile int*>(bad) = 1;
}

// Base 16 accepts digits with or without a 0x prefix. A value that is not a JSON string, or not a
// number, throws and fails the test.
std::uintptr_t Hex(const nlohmann::json& value) {
  return static_cast<std::uintptr_t>(std::stoull(value.get<std::string>(), nullptr, 16));
}

// A library that is not part of the test binary's own dependencies.
constexpr const char* kLateLibrary = "libdl.so.2";

TEST_F(FatalHandlers, ASegmentationFaultReportListsTheModulesItsFramesFallIn) {
  // If the library were loaded already, finding it in the report would not show that late modules
  // are noticed.
  for (const LoadedModule& m : ListLoadedModules()) {
    ASSERT_EQ(m.path.find(kLateLibrary), std::string::npos) << "already loaded: " << m.path;
  }
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_DEATH(
      {
        Install();
        // Loaded after installation, as a graphics driver is: the next frame notes it.
        if (::dlopen(kLateLibrary, RTLD_NOW) == nullptr) {
          // An abort also counts as a death, but the report checks below want SIGSEGV and would
          // then fail.
          std::abort();
        }
        clock.Advance(1.0 / 60.0);
        engine.RunFrame();
        StoreThroughABadPointer();
      },
      "");
  const auto reports = ReportsFile();
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0]["type"], "SIGSEGV");
  ASSERT_TRUE(reports[0].contains("modules"));
  const nlohmann::json& modules = reports[0]["modules"];
  ASSERT_TRUE(modules.is_array());
  ASSERT_FALSE(modules.empty());

  // The executable is expected first in the list. The reference is kept because its address is
  // compared with each frame's owner further down.
  const nlohmann::json& exe = modules[0];
  EXPECT_EQ(exe["path"], std::filesystem::canonical("/proc/self/exe").string());
  const auto here = reinterpret_cast<std::uintptr_t>(&StoreThroughABadPointer);
  EXPECT_LE(Hex(exe["base"]), Hex(exe["start"]));
  EXPECT_TRUE(Hex(exe["start"]) <= here && here < Hex(exe["end"]))
      << "the child was forked: its code sits where ours does";
  EXPECT_FALSE(exe["buildId"].get<std::string>().empty());

  bool lateLibraryListed = false;
  for (const auto& m : modules) {
    lateLibraryListed |= m["path"].get<std::string>().find(kLateLibrary) != std::string::npos;
  }
  EXPECT_TRUE(lateLibraryListed);

  const nlohmann::json& stack = reports[0]["stack"];
  ASSERT_GE(stack.size(), 3U);
  int inExecutable = 0;
  for (const auto& frame : stack) {
    const std::uintptr_t pc = Hex(frame);
    // Points into `modules`, which the loops walk by reference, so comparing it with &exe tells
    // whether the frame lies in the executable. Ranges are half-open: an address equal to `end`
    // belongs to the next module.
    const nlohmann::json* owner = nullptr;
    for (const auto& m : modules) {
      if (Hex(m["start"]) <= pc && pc < Hex(m["end"])) {
        owner = &m;
      }
    }
    EXPECT_NE(owner, nullptr) << "frame " << frame << " is in no listed module";
    inExecutable += owner == &exe ? 1 : 0;
  }
  EXPECT_GE(inExecutable, 2) << "the faulting function and the test that called it";
}

}  // namespace
}  // namespace bv::test
