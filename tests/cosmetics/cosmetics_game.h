#pragma once

#include <string>
#include <vector>

#include "core/cosmetics_catalogue.h"
#include "tests/menu/menu_game.h"

namespace bv::test {

/// The menu's truck cosmetics as a player reaches them, through the game binary.
inline constexpr const char* kFlagUnlocked =
    "<color=lime>CONGRATULATIONS</color>\n<size=35> Your country flag is unlocked.\nShare video "
    "or picture of your\ntruck with your country flag\non social media\n</size>";
inline constexpr const char* kWheelUnlocked =
    "<color=lime>CONGRATULATIONS</color>\n<size=35>Steering wheel is unlocked.\nEnjoy truck "
    "driving with\nthis steering wheel</size>";
inline constexpr const char* kEagleUnlocked =
    "<color=lime>CONGRATULATIONS</color>\n<size=35>Eagle is unlocked\nEnjoy driving along "
    "eagle</size>";
inline constexpr const char* kNoReward =
    "<color=red>ERROR</color>\n<size=30>- Ad is not available or ad is skipped\n- Check "
    "internet connnection\n- Try again\n</size>";
inline constexpr const char* kResult = "**/RewardedOrNotInfoPanel";
inline constexpr const char* kResultText = "**/RewardedOrNotInfoPanelText";

inline std::string FlagEntry(int i) {
  return "**/FlagPopUp/Card/List/Flag" + std::to_string(i);
}
inline std::string WheelEntry(int i) {
  return "**/SteeringWheelPopup/Card/List/SteeringWheel" + std::to_string(i);
}
inline std::string EagleOffer(int n) {
  return "Watch remaining " + Two(n) +
         " video ads to let\nthe eagle be your companion\nand fly along your truck";
}

/// Own flag of an object (shown when its parents are).
inline bool ActiveSelf(MenuGame& game, const std::string& path) {
  return game.Object(path).value("active", false);
}

/// The display trucks on the turntable, by name.
inline std::vector<std::string> DisplayTrucks(MenuGame& game) {
  return game.Send({{"cmd", "children"}, {"path", "Turntable/DisplayTrucks"}})["names"]
      .get<std::vector<std::string>>();
}

/// How many display trucks have their `part` ("Flag", "MyEagle") switched on.
inline int DisplayTrucksShowing(MenuGame& game, const std::string& part) {
  int n = 0;
  for (const std::string& truck : DisplayTrucks(game)) {
    n += ActiveSelf(game, "Turntable/DisplayTrucks/" + truck + "/" + part) ? 1 : 0;
  }
  return n;
}

/// The cloth of the display trucks' flags shows flag `i`'s cell of the atlas.
inline void ExpectClothShows(MenuGame& game, const std::string& cloth, int i) {
  const CountryFlagInfo& flag = CountryFlags()[static_cast<std::size_t>(i)];
  const nlohmann::json o = game.Object(cloth);
  EXPECT_EQ(o.value("materialTexture", ""), std::string(flag.clothTexture)) << cloth;
  EXPECT_EQ(o["textureScale"], nlohmann::json({flag.scale.x, flag.scale.y})) << cloth;
  EXPECT_EQ(o["textureOffset"], nlohmann::json({flag.offset.x, flag.offset.y})) << cloth;
}

/// Taps a button that opens a list; its grid places the entries by the next frame.
inline bool Open(MenuGame& game, const std::string& button) {
  const bool ok = game.Click(button);
  game.Step(1);
  return ok;
}

/// Presses the watch button of an open unlock popup; the player then earns the reward (or
/// not) and closes the ad.
inline bool WatchFrom(MenuGame& game, const std::string& popup, bool reward) {
  return game.Click("**/" + popup + "/Card/WatchBtn") && game.WatchAdWithin(2.0, reward);
}

}  // namespace bv::test
