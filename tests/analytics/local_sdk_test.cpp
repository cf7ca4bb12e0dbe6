/*
 * Checks when the local analytics SDK accepts an event and what it then writes. An event passes
 * only after the dependency check has succeeded, with collection switched on and with a valid
 * name; accepted ones are appended to a JSON lines file that later runs extend. The tests wait for
 * the asynchronous check before they look at its result.
 */
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "analytics_fixture.h"
#include "platform/analytics/local_analytics_sdk.h"

namespace bv::test {
namespace {

class LocalSdkTest : public ::testing::Test {
 protected:
  /// An SDK that has passed its check with collection on.
  void MakeReady(LocalAnalyticsSdk& sdk) {
    // Starts as the opposite of the wanted result, so a callback that never runs fails the test.
    DependencyStatus seen = DependencyStatus::NotAvailable;
    sdk.CheckAndFixDependenciesAsync([&seen](DependencyStatus s, const std::string&) { seen = s; });
    // The callback writes to a local variable by reference, so the check must be over before that
    // variable is read or goes out of scope.
    sdk.WaitForCheck();
    // A failed ASSERT returns from this helper only; the calling test carries on with an SDK that
    // is not ready.
    ASSERT_EQ(seen, DependencyStatus::Available);
    sdk.SetAnalyticsCollectionEnabled(true);
  }
  std::filesystem::path EventsFile() const { return dir.path() / LocalAnalyticsSdk::kEventsFile; }

  TempDir dir;
};

TEST_F(LocalSdkTest, AcceptedEventsAreAppendedInOrderAndSurviveANewRun) {
  {
    // Lives in its own block, so the first SDK is gone before the next one opens the same folder.
    LocalAnalyticsSdk sdk(dir.path());
    MakeReady(sdk);
    EXPECT_TRUE(sdk.LogEvent("first"));
    EXPECT_TRUE(sdk.LogEvent("second"));
    EXPECT_EQ(sdk.LoggedEvents(), (std::vector<std::string>{"first", "second"}));
  }
  LocalAnalyticsSdk next(dir.path());
  MakeReady(next);
  EXPECT_TRUE(next.LogEvent("third"));
  std::vector<std::string> names;
  for (const auto& line : ReadJsonLines(EventsFile())) {
    names.push_back(line.at("name"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(next.LoggedEvents(), (std::vector<std::string>{"third"}));
}

TEST_F(LocalSdkTest, BadNamesAreDroppedWholeWithALogLine) {
  LocalAnalyticsSdk sdk(dir.path());
  MakeReady(sdk);
  LogCapture capture;
  // One character over the limit of 40, the smallest length that must be refused.
  const std::string tooLong(41, 'a');
  EXPECT_FALSE(sdk.LogEvent(tooLong));
  EXPECT_FALSE(sdk.LogEvent("9lives"));
  EXPECT_TRUE(capture.Contains("event '" + tooLong + "' dropped"));
  EXPECT_TRUE(capture.Contains("event '9lives' dropped"));
  EXPECT_TRUE(sdk.LoggedEvents().empty());
  EXPECT_EQ(sdk.DroppedEvents(), (std::vector<std::string>{tooLong, "9lives"}));
  // Nothing at all was written, in particular no shortened copy.
  EXPECT_TRUE(ReadJsonLines(EventsFile()).empty());
}

TEST_F(LocalSdkTest, NothingIsCollectedBeforeTheCheckOrWithCollectionOff) {
  LocalAnalyticsSdk sdk(dir.path());
  EXPECT_FALSE(sdk.LogEvent("before_check"));
  EXPECT_EQ(sdk.DefaultApp(), nullptr);
  MakeReady(sdk);
  sdk.SetAnalyticsCollectionEnabled(false);
  EXPECT_FALSE(sdk.LogEvent("collection_off"));
  sdk.SetAnalyticsCollectionEnabled(true);
  EXPECT_TRUE(sdk.LogEvent("collection_on"));
  // The two refused events are not held back and sent later, once collection is on.
  EXPECT_EQ(sdk.LoggedEvents(), (std::vector<std::string>{"collection_on"}));
  ASSERT_NE(sdk.DefaultApp(), nullptr);
  EXPECT_EQ(sdk.DefaultApp()->dataDir, dir.path().string());
}

TEST_F(LocalSdkTest, CheckReportsNotAvailableWhenTheDataFolderIsUnusable) {
  const std::filesystem::path blocker = dir.path() / "not-a-folder";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // SDK starts. A folder cannot be created beneath a regular file, whatever the user's
  // permissions, so the check has to fail.
  std::ofstream(blocker) << "x";
  LocalAnalyticsSdk sdk(blocker / "data");
  DependencyStatus seen = DependencyStatus::Available;
  std::string detail;
  sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s, const std::string& d) {
    seen = s;
    detail = d;
  });
  sdk.WaitForCheck();
  EXPECT_EQ(seen, DependencyStatus::NotAvailable);
  EXPECT_NE(detail.find("not-a-folder"), std::string::npos) << detail;
  EXPECT_EQ(sdk.checkResult(), DependencyStatus::NotAvailable);
  EXPECT_EQ(sdk.DefaultApp(), nullptr);
  // Switching collection on does not make up for a failed check.
  sdk.SetAnalyticsCollectionEnabled(true);
  EXPECT_FALSE(sdk.LogEvent("never_written"));
}

TEST_F(LocalSdkTest, CheckCreatesAMissingDataFolder) {
  // Neither of the two levels exists yet, so the check has to create both before MakeReady can see
  // Available.
  LocalAnalyticsSdk sdk(dir.path() / "nested" / "data");
  MakeReady(sdk);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "nested" / "data"));
}

}  // namespace
}  // namespace bv::test
