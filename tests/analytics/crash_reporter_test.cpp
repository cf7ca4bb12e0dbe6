#include <csignal>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "analytics_fixture.h"
#include "platform/analytics/crash_handlers.h"
#include "platform/analytics/local_crash_reporter.h"

namespace bv::test {
namespace {

class CrashReporterTest : public ::testing::Test {
 protected:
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
  EXPECT_TRUE(crash.SetCustomKey(std::string(1024, 'k'), std::string(1024, 'v')));
  EXPECT_FALSE(crash.SetCustomKey(std::string(1025, 'k'), "v"));
  EXPECT_FALSE(crash.SetCustomKey("long_value", std::string(1025, 'v')));
  EXPECT_FALSE(crash.SetCustomKey("", "v"));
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
  EXPECT_EQ(keys.count("long_value"), 0U);
  EXPECT_EQ(KeysFile().size(), 64U);
}

TEST_F(CrashReporterTest, OnlyTheLastBreadcrumbsGoWithAReport) {
  LocalCrashReporter crash(dir.path());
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
  for (int i = 0; i < 100; ++i) {
    crash.ReportUncaught("Thrower.Update", "again " + std::to_string(i));
    crash.RecordNonFatal("", "caught " + std::to_string(i));
  }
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
  crash.RecordNonFatal("", std::string("bad \xff bytes"));
  ASSERT_EQ(ReportsFile().size(), 1U);
}

class UncaughtErrors : public AnalyticsFixture {};

class Thrower final : public Component {
  BV_COMPONENT(Thrower)

 public:
  void Update() override { throw std::runtime_error("wheel fell off"); }
};

TEST_F(UncaughtErrors, AnExceptionEscapingAHookIsReportedFatalOnceSwitchedOn) {
  engine.CreateObject("Truck").AddComponent<Thrower>();
  Frames(1);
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
  void Install() {
    crash = std::make_shared<LocalCrashReporter>(dir.path());
    crash->SetCustomKey("InterAdCrash", "InInter2");
    InstallCrashHandlers(engine, crash);
  }
  VirtualClock clock;
  Engine engine{clock};
  std::shared_ptr<LocalCrashReporter> crash;
};

// An exception with no handler reaches std::terminate, as in a destructor or a thread.
[[noreturn]] void ThrowWithoutHandler() {
  try {
    throw std::logic_error("gearbox jammed");
  } catch (...) {
    std::terminate();
  }
}

TEST_F(FatalHandlers, TerminateWritesAFatalReportWithKeysAndStack) {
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

}  // namespace
}  // namespace bv::test
