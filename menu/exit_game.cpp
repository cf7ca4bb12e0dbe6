/*
 * Runs the quit confirmation, switching between the main and exit panels and passing banner and
 * interstitial requests to the ads service. Opening the panel starts a countdown that keeps the
 * yes button disabled; going back stops it, and quitting ends in the system service. The countdown
 * is addressed by its sequence name, so starting and stopping must use the same string.
 */
#include "menu/exit_game.h"

#include <string>

#include "core/ads_service.h"
#include "menu/main_ui.h"
#include "menu/menu_objects.h"
#include "platform/engine/log.h"
#include "platform/system/system_services.h"

namespace bv {
namespace {

constexpr glm::vec4 kGrey{0.5F, 0.5F, 0.5F, 1.0F};
constexpr glm::vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};

}  // namespace

void ExitGame::OnExitPanelOpen() {
  menu::Show(MainPanel, false);
  menu::Show(ExitPanel, true);
  AdsService& ads = AdsServiceOf(engine());
  ads.ShowBanner(1);
  ads.ShowBanner(2);
  StopSequence("ExitBtnCountDownCo");
  StartSequence("ExitBtnCountDownCo", ExitBtnCountDownCo());
}

Task ExitGame::ExitBtnCountDownCo() {
  menu::SetInteractable(ExitBtn, false);
  menu::SetTextColor(ExitBtnText, kGrey);
  // Shows "YES 05" down to "YES 01", one second each; at zero the loop ends and the button is
  // released.
  for (int counter = kCountdownSeconds; counter > 0; --counter) {
    menu::SetText(ExitBtnText, "YES " + TwoDigits(counter));
    co_await WaitSeconds(1.0);
  }
  menu::SetText(ExitBtnText, "YES");
  menu::SetInteractable(ExitBtn, true);
  menu::SetTextColor(ExitBtnText, kWhite);
}

void ExitGame::DontExitGame() {
  AdsService& ads = AdsServiceOf(engine());
  ads.HideBanner(1);
  ads.HideBanner(2);
  // Without this, a countdown still running would go on to change the button behind the closed
  // panel.
  StopSequence("ExitBtnCountDownCo");
  StartSequence("ShowInterAdCo", ShowInterAdCo());
  menu::Show(MainPanel, true);
  menu::Show(ExitPanel, false);
}

Task ExitGame::ShowInterAdCo() {
  AdsServiceOf(engine()).ShowInterstitial(true);
  co_await WaitUntil([this] { return AdsServiceOf(engine()).MoveOnAfterAd(); });
}

void ExitGame::QuitGame() {
  AdsService& ads = AdsServiceOf(engine());
  // Covers slots 0, 1 and 2, so the menu's own banner in slot 0 goes along with the two this panel
  // shows.
  for (int slot = 0; slot < 3; ++slot) {
    ads.HideBanner(slot);
  }
  menu::Show(ExitPanel, false);
  menu::Show(LoadingPanel, true);
  if (SystemServices* system = engine().GetService<SystemServices>()) {
    system->Quit();
  } else {
    LogError("menu", "no system service to quit the game");
  }
}

void RegisterExitGameOperations(OperationRegistry& registry) {
  const std::string type(ExitGame::kTypeName);
  registry.Register(type, "OnExitPanelOpen", &ExitGame::OnExitPanelOpen);
  registry.Register(type, "DontExitGame", &ExitGame::DontExitGame);
  registry.Register(type, "QuitGame", &ExitGame::QuitGame);
  registry.RegisterSequence(type, "ExitBtnCountDownCo", &ExitGame::ExitBtnCountDownCo);
  registry.RegisterSequence(type, "ShowInterAdCo", &ExitGame::ShowInterAdCo);
}

}  // namespace bv
