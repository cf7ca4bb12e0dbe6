#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/scenario/driver_process.h"
#include "tests/scenario/game_session.h"

namespace bv::test {

/// A route level started with --route-level in the game binary, and the driver commands
/// the scenarios use, by what a player sees.
class RouteLevel : public GameSession {
 public:
  RouteLevel(const std::filesystem::path& dataDir, int level, std::vector<std::string> extra = {})
      : GameSession(dataDir, Args(level, std::move(extra))) {
    Step(2);
  }

 private:
  static std::vector<std::string> Args(int level, std::vector<std::string> extra) {
    std::vector<std::string> args{"--route-level", std::to_string(level)};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
};

/// The driver session of any level (the checkpoint modes' scenarios know it by this name).
using GameDriver = GameSession;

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
