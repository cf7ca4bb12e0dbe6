/*
 * Checks the automation command that reports the state of analytics as JSON. The fixture builds a
 * registry, looks the command up by name and calls its handler, while the test feeds the analytics
 * manager in between. Without analytics services the command must reply with an error text instead
 * of failing hard.
 */
#include "platform/automation/analytics_commands.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "analytics/analytics_manager.h"
#include "analytics_fixture.h"
#include "platform/automation/command_registry.h"

namespace bv::test {
namespace {

class AnalyticsCommand : public AnalyticsFixture {
 protected:
  CommandReply Ask() {
    // The registry is rebuilt for each question; what carries over between replies is the state
    // held by the engine's services.
    CommandRegistry registry;
    AddAnalyticsCommands(registry, engine);
    const CommandHandler* handler = registry.Find("analytics");
    EXPECT_NE(handler, nullptr);
    return (*handler)({{"cmd", "analytics"}});
  }
};

TEST_F(AnalyticsCommand, ReportsReadinessEventsKeysAndNonFatalMessages) {
  // Asked before a manager exists, the command still answers and reports not ready.
  EXPECT_FALSE(Ask().fields["ready"].get<bool>());
  AnalyticsManager& m = AnalyticsManager::Instance(engine);
  FinishStartupCheck();
  m.MostPlayedMode("brimvalemode");
  m.RewardedAdWatchedFor("UnlockTrainingMode");
  m.LogCrashCustomKey("InterAdCrash", "Started");
  m.LogCrashCustomKey("InterAdCrash", "InInter2");
  m.LogCrashException(std::runtime_error("no ad object"));
  m.MostPlayedLevel("advtrainingmode", "123456789");
  const CommandReply reply = Ask();
  ASSERT_TRUE(reply.ok);
  EXPECT_TRUE(reply.fields["ready"].get<bool>());
  // The second name is cut to 40 characters: the prefix takes 24, which leaves 16 of the 18 in
  // "UnlockTrainingMode".
  EXPECT_EQ(reply.fields["events"],
            nlohmann::json::array(
                {"most_played_mode_brimvalemode", "rewarded_ad_watched_for_UnlockTrainingMo"}));
  // This name has 43 characters and isn't cut by the manager, so the SDK refuses it and lists it
  // as dropped.
  EXPECT_EQ(reply.fields["dropped"],
            nlohmann::json::array({"advtrainingmode_most_played_level_123456789"}));
  // Two values were written under one key, and the later one replaces the earlier.
  EXPECT_EQ(reply.fields["crashKeys"], (nlohmann::json{{"InterAdCrash", "InInter2"}}));
  EXPECT_EQ(reply.fields["nonFatal"], nlohmann::json::array({"no ad object"}));
}

TEST(AnalyticsCommandWithoutServices, FailsInWords) {
  VirtualClock clock;
  Engine engine(clock);
  CommandRegistry registry;
  AddAnalyticsCommands(registry, engine);
  const CommandReply reply = (*registry.Find("analytics"))({{"cmd", "analytics"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_FALSE(reply.error.empty());
}

}  // namespace
}  // namespace bv::test
