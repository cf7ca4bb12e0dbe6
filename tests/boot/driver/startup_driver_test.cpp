/*
 * Plays the start-up sequence through DriverProcess, with JSON commands going in and JSON replies
 * coming back, and checks which scene or panel appears and after how long. Small helpers wrap the
 * wait, click and settings commands, and a test chains them so that a wait begins where the
 * previous step ended. The processes of a test share one data directory, so what the first launch
 * saves decides what the second one shows.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/scenario/driver_process.h"

namespace bv::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// A scene's waits start in the frame after it loads, so they end up to one frame late.
constexpr double kTolerance = 1.01 * kFrame;

// The reply's "ok" tells whether the object became active within `seconds`. Callers pass a limit
// well above the time they expect, so a step that is merely late fails on the measured time and
// not as a bare timeout.
nlohmann::json UntilActive(DriverProcess& game, const std::string& path, double seconds) {
  return game.Send({{"cmd", "until"},
                    {"path", path},
                    {"prop", "activeInHierarchy"},
                    {"equals", true},
                    {"seconds", seconds}});
}

nlohmann::json UntilScene(DriverProcess& game, const std::string& scene, double seconds) {
  return game.Send({{"cmd", "until"}, {"scene", scene}, {"seconds", seconds}});
}

nlohmann::json Click(DriverProcess& game, const std::string& path) {
  return game.Send({{"cmd", "click"}, {"path", path}});
}

std::string Setting(DriverProcess& game, const std::string& key) {
  return game.Send({{"cmd", "settings.get"}, {"key", key}, {"type", "string"}})["value"];
}

class StartupThroughDriver : public ::testing::Test {
 protected:
  // Runs after the test body has returned, so the DriverProcess objects local to the body are
  // already destroyed when their directory is deleted.
  void TearDown() override { std::filesystem::remove_all(dataDir); }
  std::filesystem::path dataDir = FreshDataDir("boot-driver");
};

TEST_F(StartupThroughDriver, FirstLaunchThenALaterLaunch) {
  {
    // The inner block ends this process before `again` starts on the same directory.
    DriverProcess game(dataDir);
    ASSERT_EQ(game.Send({{"cmd", "scene"}})["scene"], "Consent");

    auto r = UntilActive(game, "Canvas/PrivacyPanel", 3.0);
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_NEAR(r["realTime"].get<double>(), 1.0, kTolerance);
    ASSERT_TRUE(Click(game, "Canvas/PrivacyPanel/PrivacyPolicyBtn")["ok"]);
    EXPECT_EQ(game.Send({{"cmd", "urls"}})["opened"],
              nlohmann::json::array({"https://brimvale.example/privacy"}));
    ASSERT_TRUE(Click(game, "Canvas/PrivacyPanel/AcceptBtn")["ok"]);

    r = UntilScene(game, "AboutAds", 8.0);
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_NEAR(r["elapsed"].get<double>(), 5.0, kTolerance);
    r = UntilActive(game, "**/AcceptBtnObj", 6.0);
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_NEAR(r["elapsed"].get<double>(), 4.0, kTolerance);
    ASSERT_TRUE(Click(game, "**/AcceptBtnObj")["ok"]);

    r = UntilScene(game, "WhatsNewInThisUpdate", 4.0);
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_NEAR(r["elapsed"].get<double>(), 2.0, kTolerance);
    r = UntilActive(game, "**/PlayBtnObj", 6.0);
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_NEAR(r["elapsed"].get<double>(), 4.0, kTolerance);
    ASSERT_TRUE(Click(game, "**/PlayBtnObj")["ok"]);

    // 1 s, then the special interstitial after its second of notice; the player closes it.
    r = UntilActive(game, "AdsManager/AdsCanvas/AdMayAppearPanel", 3.0);
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_NEAR(r["elapsed"].get<double>(), 1.0, kTolerance);
    r = UntilActive(game, "AdOverlay/CloseButton", 15.0);
    ASSERT_TRUE(r["ok"]) << r;
    // The ad lies over the notice: the scene must not change until the ad has been closed.
    EXPECT_EQ(game.Send({{"cmd", "scene"}})["scene"], "WhatsNewInThisUpdate");
    EXPECT_EQ(game.Send({{"cmd", "analytics"}})["crashKeys"]["InterAdCrash"], "InInterSpecial2");
    ASSERT_TRUE(Click(game, "AdOverlay/CloseButton")["ok"]);

    r = UntilScene(game, "Loading", 3.0);
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_NEAR(r["elapsed"].get<double>(), 1.0, kTolerance);
    r = UntilScene(game, "Main", 8.0);
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_NEAR(r["elapsed"].get<double>(), 5.0, kTolerance);

    EXPECT_EQ(Setting(game, "IsPrivacyAccepted"), "Yes");
    EXPECT_EQ(Setting(game, "AboutAdvRead"), "Yes");
    EXPECT_EQ(Setting(game, "WhatsNewInThisUpdateRead56"), "Yes");
    EXPECT_TRUE(game.Send({{"cmd", "analytics"}})["ready"].get<bool>());
    EXPECT_EQ(game.Quit(), 0);
  }
  DriverProcess again(dataDir);
  // 1.5 s is past the 1 s at which a first launch shows the panel, so finding it inactive here
  // means it was skipped and not merely still to come.
  again.Send({{"cmd", "advance"}, {"seconds", 1.5}});
  const auto panel = again.Send({{"cmd", "object"}, {"path", "Canvas/PrivacyPanel"}});
  ASSERT_TRUE(panel["exists"].get<bool>());
  EXPECT_FALSE(panel["activeInHierarchy"].get<bool>()) << "consent is asked once";
  const auto r = UntilScene(again, "Loading", 8.0);
  ASSERT_TRUE(r["ok"]) << r;
  // "realTime" counts from the launch, so the 1.5 s already advanced are included: 1 s before the
  // consent check plus 5 s of loading make 6 s. "elapsed" would leave out the time before this
  // command.
  EXPECT_NEAR(r["realTime"].get<double>(), 6.0, kTolerance);
  EXPECT_TRUE(UntilScene(again, "Main", 8.0)["ok"]);
}

TEST_F(StartupThroughDriver, OfflineFirstLaunchWaitsForTheNetwork) {
  DriverProcess game(dataDir);
  ASSERT_TRUE(game.Send({{"cmd", "network"}, {"reachable", false}})["ok"]);
  auto r = UntilActive(game, "AdsManager/AdsCanvas/NoInternetPopup", 3.0);
  ASSERT_TRUE(r["ok"]) << r;
  EXPECT_NEAR(r["realTime"].get<double>(), 1.0, kTolerance);
  // A full minute offline must not let the consent panel through, although online it comes after 1
  // s.
  game.Send({{"cmd", "advance"}, {"seconds", 60}});
  EXPECT_FALSE(game.Send({{"cmd", "object"}, {"path", "Canvas/PrivacyPanel"}})["activeInHierarchy"]
                   .get<bool>());
  ASSERT_TRUE(game.Send({{"cmd", "network"}, {"reachable", true}})["ok"]);
  r = UntilActive(game, "Canvas/PrivacyPanel", 1.0);
  ASSERT_TRUE(r["ok"]) << r;
  EXPECT_FALSE(game.Send({{"cmd", "object"},
                          {"path", "AdsManager/AdsCanvas/NoInternetPopup"}})["activeInHierarchy"]
                   .get<bool>());
}

}  // namespace
}  // namespace bv::test
