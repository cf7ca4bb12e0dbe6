/*
 * Drives the ad commands as JSON requests and compares their replies with the state of the
 * simulated network and the ad manager. Run finds a handler by the request's "cmd" field and calls
 * it directly, while the fixture's virtual clock moves the ads along between requests. The tests
 * cover reporting, changing a unit's settings, acting on the ad on screen, and an engine with no
 * ad network installed.
 */
#include <string>

#include "ads_fixture.h"
#include "platform/automation/ads_commands.h"
#include "platform/automation/command_registry.h"

namespace bv::test {
namespace {

class AdsCommandsTest : public AdsFixture {
 protected:
  // The base fixture has already installed the network on the engine when this body runs, and the
  // registry member is constructed by then too.
  AdsCommandsTest() { AddAdsCommands(commands, engine); }

  CommandReply Run(const nlohmann::json& request) {
    // A missing command is recorded as a test failure and answered with a failed reply, so the
    // test goes on without calling through a null handler.
    const CommandHandler* handler = commands.Find(request.at("cmd").get<std::string>());
    EXPECT_NE(handler, nullptr);
    return handler != nullptr ? (*handler)(request) : CommandReply::Fail("no command");
  }

  CommandRegistry commands;
};

TEST_F(AdsCommandsTest, AdsReportsUnitsBannersAndTheTimedJournal) {
  AdsManager& ads = StartManager();
  CommandReply before = Run({{"cmd", "ads"}});
  ASSERT_TRUE(before.ok);
  EXPECT_TRUE(before.fields["banners"]["banner0"]["position"].is_null()) << "no view yet";
  EXPECT_EQ(before.fields["banners"]["banner0"]["exists"], false);
  EXPECT_FALSE(before.fields["initialized"].get<bool>());
  EXPECT_TRUE(before.fields["showing"].is_null());

  ads.InitializeAdSdk(true);
  RealSeconds(0.5);
  ads.ShowBanner(1);
  ads.ShowInterstitial(true);
  // The interstitial appears after about a second of notice, so 1.1 s (66 frames) is enough to
  // have it on screen when the report is read.
  RealSeconds(1.1);

  CommandReply reply = Run({{"cmd", "ads"}});
  ASSERT_TRUE(reply.ok);
  const nlohmann::json& f = reply.fields;
  EXPECT_TRUE(f["initialized"].get<bool>());
  EXPECT_EQ(f["showing"], "InterstitialSpecialAdId");
  // While its ad is on screen a unit still counts as loaded but cannot be shown again, unlike the
  // idle rewarded unit checked next.
  EXPECT_EQ(f["units"]["InterstitialSpecialAdId"],
            (nlohmann::json{{"loaded", true}, {"canShow", false}}));
  EXPECT_EQ(f["units"]["RewardedAdId"], (nlohmann::json{{"loaded", true}, {"canShow", true}}));
  EXPECT_EQ(f["banners"]["banner1"]["visible"], true);
  EXPECT_EQ(f["banners"]["banner1"]["position"], "TopRight");
  EXPECT_EQ(f["banners"]["banner1"]["size"]["height"], 250);
  EXPECT_EQ(f["banners"]["banner1"]["requests"], 1);
  EXPECT_EQ(f["banners"]["banner0"]["visible"], false);
  EXPECT_EQ(f["requestConfiguration"]["maxAdContentRating"], "MA");
  EXPECT_EQ(f["consent"]["gdprMessageVersion"], "v1.0.0");

  const nlohmann::json& log = f["log"];
  ASSERT_GE(log.size(), 2U);
  EXPECT_EQ(log[0], (nlohmann::json{{"t", 0.0}, {"unit", "sdk"}, {"event", "init"}}));
  // Entries may share a time, but none may be earlier than the one before it.
  double last = 0.0;
  for (const auto& entry : log) {
    EXPECT_GE(entry["t"].get<double>(), last);
    last = entry["t"].get<double>();
  }
  EXPECT_EQ(log.back()["event"], "show");
}

TEST_F(AdsCommandsTest, SetChangesOneUnitAndRefusesBadRequestsWhole) {
  StartManager();
  EXPECT_TRUE(
      Run({{"cmd", "ads.set"}, {"unit", "InterstitialAdId"}, {"fill", false}, {"loadSeconds", 0.5}})
          .ok);
  EXPECT_FALSE(network->SettingsOf("InterstitialAdId").fill);
  EXPECT_DOUBLE_EQ(network->SettingsOf("InterstitialAdId").loadSeconds, 0.5);
  EXPECT_TRUE(Run({{"cmd", "ads.set"}, {"unit", "banner0"}, {"fill", false}}).ok);
  EXPECT_TRUE(Run({{"cmd", "ads.set"}, {"unit", "RewardedAdId"}, {"failShow", true}}).ok);
  EXPECT_TRUE(network->SettingsOf("RewardedAdId").failShow);

  struct Bad {
    const char* why;
    nlohmann::json request;
  };
  // The "half good" request pairs a valid fill with a loadSeconds of the wrong type. If fields
  // were applied as they were read, fill would already be false when the request was refused,
  // which the check after the loop would catch.
  const Bad bad[] = {
      {"no unit", {{"cmd", "ads.set"}, {"fill", true}}},
      {"unknown unit", {{"cmd", "ads.set"}, {"unit", "Interstitial"}, {"fill", true}}},
      {"nothing to set", {{"cmd", "ads.set"}, {"unit", "RewardedAdId"}}},
      {"fill not a bool", {{"cmd", "ads.set"}, {"unit", "RewardedAdId"}, {"fill", "yes"}}},
      {"negative delay", {{"cmd", "ads.set"}, {"unit", "RewardedAdId"}, {"loadSeconds", -1}}},
      {"huge delay", {{"cmd", "ads.set"}, {"unit", "RewardedAdId"}, {"loadSeconds", 1e9}}},
      {"half good",
       {{"cmd", "ads.set"}, {"unit", "RewardedAdId"}, {"fill", false}, {"loadSeconds", "soon"}}},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.why);
    CommandReply reply = Run(b.request);
    EXPECT_FALSE(reply.ok);
    EXPECT_FALSE(reply.error.empty());
  }
  EXPECT_TRUE(network->SettingsOf("RewardedAdId").fill) << "a refused request changes nothing";
}

TEST_F(AdsCommandsTest, RewardAndCloseActOnTheAdOnScreen) {
  AdsManager& ads = StartWithAdsLoaded();
  // The ads are loaded but none is on screen yet, so both commands must refuse.
  EXPECT_FALSE(Run({{"cmd", "ads.reward"}}).ok);
  EXPECT_FALSE(Run({{"cmd", "ads.close"}}).ok);

  ads.RewardedAdFor = "None";
  ads.ShowRewardedVideoAd(true);
  EXPECT_TRUE(Run({{"cmd", "ads.reward"}}).ok);
  EXPECT_EQ(telemetry->events, std::vector<std::string>{"rewarded:None"});
  EXPECT_FALSE(Run({{"cmd", "ads.reward"}}).ok) << "one reward per ad";
  EXPECT_TRUE(Run({{"cmd", "ads.close"}}).ok);
  EXPECT_TRUE(Run({{"cmd", "ads"}}).fields["showing"].is_null());

  ads.ShowInterstitial(false);
  RealSeconds(1.1);
  // An interstitial has no reward to give. The error has to name the kind of ad, and the refusal
  // leaves the ad open for the close that follows.
  CommandReply reward = Run({{"cmd", "ads.reward"}});
  EXPECT_FALSE(reward.ok);
  EXPECT_NE(reward.error.find("interstitial"), std::string::npos);
  EXPECT_TRUE(Run({{"cmd", "ads.close"}}).ok);
  EXPECT_TRUE(ads.MoveOnAfterAd());
}

// Uses a plain TEST because AdsFixture would install the very network whose absence is checked
// here.
TEST(AdsCommandsWithoutNetwork, SayWhy) {
  VirtualClock clock;
  Engine engine{clock};
  CommandRegistry commands;
  AddAdsCommands(commands, engine);
  for (const char* name : {"ads", "ads.set", "ads.reward", "ads.close"}) {
    CommandReply reply = (*commands.Find(name))({{"cmd", name}});
    EXPECT_FALSE(reply.ok) << name;
    EXPECT_NE(reply.error.find("not installed"), std::string::npos);
  }
}

}  // namespace
}  // namespace bv::test
