#pragma once

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/scenario/driver_process.h"
#include "tests/scenario/game_session.h"

namespace bv::test {

/// The game binary launched as a player launches it, and the driver commands the menu
/// scenarios use, by what a player sees.
class MenuGame : public GameSession {
 public:
  explicit MenuGame(const std::filesystem::path& dataDir, std::vector<std::string> extra = {})
      : GameSession(dataDir, std::move(extra)) {}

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
    const bool there = UntilScene("Main", 12.0);
    Step(2);
    return there;
  }
  /// A later launch: straight through the loading screen.
  bool LaunchToMenu() {
    const bool there = UntilScene("Main", 15.0);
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
