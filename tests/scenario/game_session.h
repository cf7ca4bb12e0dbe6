#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/scenario/driver_process.h"

namespace bv::test {

/// A run of the game binary in automation mode, and the driver commands that scenario tests
/// use, by what a player sees and does.
class GameSession {
 public:
  using json = nlohmann::json;

  explicit GameSession(const std::filesystem::path& dataDir, std::vector<std::string> args = {})
      : game_(dataDir, std::move(args)) {}

  json Send(const json& command) { return game_.Send(command); }
  json Step(int frames) { return Send({{"cmd", "step"}, {"frames", frames}}); }
  json Advance(double seconds) { return Send({{"cmd", "advance"}, {"seconds", seconds}}); }

  json Object(const std::string& path) { return Send({{"cmd", "object"}, {"path", path}}); }
  bool Exists(const std::string& path) { return Object(path).value("exists", false); }
  bool Shown(const std::string& path) {
    const json o = Object(path);
    return o.value("exists", false) && o.value("activeInHierarchy", false);
  }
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
  bool Teleport(const std::string& path, std::vector<float> offset = {0, 0, 0}) {
    return Send({{"cmd", "teleport"}, {"path", path}, {"offset", offset}}).value("ok", false);
  }

  /// Loads "Play" again with the same game state, as a level's restart button does.
  void Restart() {
    Send({{"cmd", "load"}, {"scene", "Play"}});
    Step(2);
  }
  /// The engine button of the level's controls.
  void StartEngine() { Click("**/EngineStateBtn"); }

  json State() { return Send({{"cmd", "state"}}); }
  json GameState() { return State()["gameManager"]; }
  json Vehicle() { return Send({{"cmd", "vehicle"}}); }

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
  /// True once `scene` is loaded, within `seconds` of game time.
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

  json Ads() { return Send({{"cmd", "ads"}}); }
  bool BannerVisible(int slot) {
    return Ads()["banners"]["banner" + std::to_string(slot)].value("visible", false);
  }
  /// The ad unit on screen, or "" when none.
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
  /// Waits for an ad on screen (real seconds) and closes it before its reward.
  bool CloseAdWithin(double seconds) { return WatchAdWithin(seconds, false); }

  DriverProcess& process() { return game_; }

 private:
  DriverProcess game_;
};

}  // namespace bv::test
