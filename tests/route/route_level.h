#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/scenario/driver_process.h"

namespace bv::test {

/// The game binary under the driver, with the commands the scenarios use, by what a player
/// sees.
class GameDriver {
 public:
  GameDriver(const std::filesystem::path& dataDir, std::vector<std::string> args)
      : game_(dataDir, std::move(args)) {}

  using json = nlohmann::json;

  json Send(const json& command) { return game_.Send(command); }
  json Step(int frames) { return Send({{"cmd", "step"}, {"frames", frames}}); }
  json Advance(double seconds) { return Send({{"cmd", "advance"}, {"seconds", seconds}}); }
  json Object(const std::string& path) { return Send({{"cmd", "object"}, {"path", path}}); }
  bool Shown(const std::string& path) {
    const json o = Object(path);
    return o.value("exists", false) && o.value("activeInHierarchy", false);
  }
  bool Exists(const std::string& path) { return Object(path).value("exists", false); }
  std::string Text(const std::string& path) { return Object(path).value("text", ""); }
  float Fill(const std::string& path) { return Object(path).value("fill", -1.0F); }
  bool Click(const std::string& path) {
    return Send({{"cmd", "click"}, {"path", path}}).value("ok", false);
  }
  bool Press(const std::string& path) {
    return Send({{"cmd", "press"}, {"path", path}}).value("ok", false);
  }
  bool Release(const std::string& path) {
    return Send({{"cmd", "release"}, {"path", path}}).value("ok", false);
  }
  json Vehicle() { return Send({{"cmd", "vehicle"}}); }
  json State() { return Send({{"cmd", "state"}}); }
  json Ads() { return Send({{"cmd", "ads"}}); }
  bool Teleport(const std::string& path, std::vector<float> offset = {0, 0, 0}) {
    return Send({{"cmd", "teleport"}, {"path", path}, {"offset", offset}}).value("ok", false);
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
  /// Loads "Play" again with the same game state, as the restart button does.
  void Restart() {
    Send({{"cmd", "load"}, {"scene", "Play"}});
    Step(2);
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
  bool UntilScene(const std::string& scene, double seconds) {
    return Send({{"cmd", "until"}, {"scene", scene}, {"seconds", seconds}}).value("ok", false);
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
  /// The unit on screen, or "" when none.
  std::string AdShowing() {
    const json ads = Ads();
    return ads["showing"].is_string() ? ads["showing"].get<std::string>() : "";
  }
  /// Waits for an ad on screen (real seconds) and closes it.
  bool CloseAdWithin(double seconds) {
    for (double t = 0.0; t < seconds; t += 0.1) {
      if (!AdShowing().empty()) {
        return Send({{"cmd", "ads.close"}}).value("ok", false);
      }
      Advance(0.1);
    }
    return false;
  }
  void StartEngine() { Click("**/EngineStateBtn"); }

 private:
  DriverProcess game_;
};

/// A route level started with --route-level in the game binary.
class RouteLevel : public GameDriver {
 public:
  RouteLevel(const std::filesystem::path& dataDir, int level, std::vector<std::string> extra = {})
      : GameDriver(dataDir, Args(level, std::move(extra))) {
    Step(2);
  }

 private:
  static std::vector<std::string> Args(int level, std::vector<std::string> extra) {
    std::vector<std::string> args{"--route-level", std::to_string(level)};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
};

/// A fresh data folder per test, removed afterwards.
class RouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = FreshDataDir(std::string("route-") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { std::filesystem::remove_all(dataDir); }

  /// A --config file in the data folder with these values.
  std::vector<std::string> Config(const nlohmann::json& values) {
    std::filesystem::create_directories(dataDir);
    const std::filesystem::path file = dataDir / "test-config.json";
    std::ofstream(file) << values.dump();
    return {"--config", file.string()};
  }
  /// No rewarded-interstitial ad is ever at hand, so a failure goes straight to the panel.
  std::vector<std::string> NoSkipOffer() {
    return Config({{"RewardedInterstitialAdId", ""}, {"RewardedInterstitialSpecialAdId", ""}});
  }

  std::filesystem::path dataDir;
};

inline float Distance2d(const nlohmann::json& a, const nlohmann::json& b) {
  const float dx = a[0].get<float>() - b[0].get<float>();
  const float dz = a[2].get<float>() - b[2].get<float>();
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace bv::test
