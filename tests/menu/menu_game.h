#pragma once

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/scenario/driver_process.h"

namespace bv::test {

/// The game binary launched as a player launches it, and the driver commands the menu
/// scenarios use, by what a player sees.
class MenuGame {
 public:
  using json = nlohmann::json;

  explicit MenuGame(const std::filesystem::path& dataDir, std::vector<std::string> extra = {})
      : game_(dataDir, std::move(extra)) {}

  json Send(const json& command) { return game_.Send(command); }
  json Step(int frames) { return Send({{"cmd", "step"}, {"frames", frames}}); }
  json Advance(double seconds) { return Send({{"cmd", "advance"}, {"seconds", seconds}}); }
  json Object(const std::string& path) { return Send({{"cmd", "object"}, {"path", path}}); }
  bool Shown(const std::string& path) {
    const json o = Object(path);
    return o.value("exists", false) && o.value("activeInHierarchy", false);
  }
  std::string Text(const std::string& path) { return Object(path).value("text", ""); }
  bool Click(const std::string& path) {
    return Send({{"cmd", "click"}, {"path", path}}).value("ok", false);
  }
  json State() { return Send({{"cmd", "state"}}); }
  json GameState() { return State()["gameManager"]; }
  json Ads() { return Send({{"cmd", "ads"}}); }
  bool BannerVisible(int slot) {
    return Ads()["banners"]["banner" + std::to_string(slot)].value("visible", false);
  }
  std::string AdShowing() {
    const json ads = Ads();
    return ads["showing"].is_string() ? ads["showing"].get<std::string>() : "";
  }
  /// Waits (real seconds) for an ad on screen; then the player earns its reward (when asked)
  /// and closes it.
  bool WatchAdWithin(double seconds, bool reward) {
    for (double t = 0.0; t < seconds; t += 0.1) {
      if (!AdShowing().empty()) {
        if (reward) {
          Send({{"cmd", "ads.reward"}});
        }
        return Send({{"cmd", "ads.close"}}).value("ok", false);
      }
      Advance(0.1);
    }
    return false;
  }
  int IntSetting(const std::string& key) {
    return Send({{"cmd", "settings.get"}, {"key", key}, {"type", "int"}}).value("value", -1);
  }
  std::string StringSetting(const std::string& key) {
    return Send({{"cmd", "settings.get"}, {"key", key}, {"type", "string"}}).value("value", "");
  }
  void SetSetting(const std::string& key, const json& value) {
    const char* type = value.is_string() ? "string" : "int";
    Send({{"cmd", "settings.set"}, {"key", key}, {"type", type}, {"value", value}});
  }
  json Until(const std::string& path, const std::string& prop, const json& equals, double seconds) {
    return Send({{"cmd", "until"},
                 {"path", path},
                 {"prop", prop},
                 {"equals", equals},
                 {"seconds", seconds}});
  }
  bool UntilShown(const std::string& path, double seconds) {
    return Until(path, "activeInHierarchy", true, seconds).value("ok", false);
  }
  json UntilScene(const std::string& scene, double seconds) {
    return Send({{"cmd", "until"}, {"scene", scene}, {"seconds", seconds}});
  }
  std::vector<std::string> Events() {
    return Send({{"cmd", "analytics"}})["events"].get<std::vector<std::string>>();
  }
  int CountEvents(const std::string& name) {
    int n = 0;
    for (const std::string& e : Events()) {
      n += e == name ? 1 : 0;
    }
    return n;
  }
  /// Opens "Main" again as the loading screen does, with the store as it is now (the
  /// launch flags of this run stay as they are).
  void ReopenMenu() {
    Send({{"cmd", "load"}, {"scene", "Main"}});
    Step(2);
  }

  /// A first launch up to the menu: consent, the notice about ads, the what's-new notice
  /// with its interstitial, and the loading screen.
  bool FirstLaunchToMenu() {
    if (!UntilShown("Canvas/PrivacyPanel", 3.0) || !Click("**/AcceptBtn") ||
        !UntilShown("**/AcceptBtnObj", 12.0) || !Click("**/AcceptBtnObj") ||
        !UntilShown("**/PlayBtnObj", 12.0) || !Click("**/PlayBtnObj") ||
        !WatchAdWithin(8.0, false)) {
      return false;
    }
    const bool there = UntilScene("Main", 12.0).value("ok", false);
    Step(2);
    return there;
  }
  /// A later launch: straight through the loading screen.
  bool LaunchToMenu() {
    const bool there = UntilScene("Main", 15.0).value("ok", false);
    Step(2);
    return there;
  }

  /// From the menu's main panel (or the level card) over the card's Play, the difficulty and,
  /// the first time, the traffic panel to the loading panel.
  bool StartLevelFromMenu() {
    if ((!Shown("**/LevelSelectionPanel") && !Click("**/BrimvaleModeBtn")) ||
        !Click("**/LevelPlayBtn") || !Click("**/DifficultyPlayBtn")) {
      return false;
    }
    return !Shown("**/TrafficIntensityPanel") || Click("**/TrafficGoBtn");
  }

  /// The full-screen promotion that greets a return from a level: closable after three real
  /// seconds. False when none is on screen.
  bool ClosePromotion() {
    if (!Shown("**/CPInterstitialAd/AdHolder") || !UntilShown("**/AdCloseBtn/Icon", 3.5)) {
      return false;
    }
    return Click("**/AdCloseBtn") && !Shown("**/CPInterstitialAd/AdHolder");
  }

  DriverProcess& process() { return game_; }

 private:
  DriverProcess game_;
};

/// A fresh data folder per test, removed afterwards; a program that quits by itself does
/// not end the test with a broken pipe.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);
    dataDir = FreshDataDir(std::string("menu-") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { std::filesystem::remove_all(dataDir); }

  std::filesystem::path dataDir;
};

inline std::string Two(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace bv::test
