#include "scenes/boot_scenes.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "ads/ads_manager.h"
#include "assets/kit_sprites.h"
#include "analytics/analytics_manager.h"
#include "boot/about_adv.h"
#include "boot/bb_loading.h"
#include "boot/loading.h"
#include "boot/privacy_check.h"
#include "boot/privacy_handler.h"
#include "boot/startup_keys.h"
#include "boot/whats_new.h"
#include "core/game_config.h"
#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "promo/cp_manager.h"
#include "scenes/scene_kit.h"

namespace bv {
namespace {

using kit::kButtonColor;
using kit::kLinkColor;
using kit::kPanelColor;
using kit::MakeButton;
using kit::MakeCanvas;
using kit::MakePanel;
using kit::MakeText;
using kit::WireClick;

/// The ad manager's two full-screen notices, under the manager's object so that they
/// survive scene loads with it.
void BuildAdsManagerPanels(GameObject& adsObject, AdsManager& ads) {
  GameObject& canvas = adsObject.AddChild("AdsCanvas");
  canvas.AddComponent<Canvas>().sortOrder = 100;
  canvas.AddComponent<RectTransform>().Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
  canvas.GetComponent<RectTransform>()->sizeDelta = {0, 0};

  GameObject& mayAppear = MakePanel(canvas, "AdMayAppearPanel", {0, 0, 0, 0.85F}, false);
  MakeText(mayAppear, "Message", "<size=35>AD MAY APPEAR</size>", {0, 0}, {900, 120}, 35);
  ads.AdMayAppearPanel = mayAppear;

  GameObject& noInternet = MakePanel(canvas, "NoInternetPopup", {0, 0, 0, 0.9F}, false);
  MakeText(noInternet, "Title", "<color=red>ERROR</color>", {0, 120}, {900, 90}, 48);
  MakeText(noInternet, "Message",
           "<size=35>No internet connection. Please connect to the internet to continue.</size>",
           {0, -20}, {1000, 160}, 35);
  ads.NoInternetPopup = noInternet;
}

void BuildConsentScene(Engine& engine, Scene& scene) {
  BuildLongLivedManagers(engine, scene);

  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  MakePanel(canvas, "Background", {0.05F, 0.06F, 0.08F, 1.0F}, true);

  GameObject& privacy = MakePanel(canvas, "PrivacyPanel", kPanelColor, false);
  MakeText(privacy, "Title", "<color=lime>PRIVACY POLICY</color>", {0, 220}, {1000, 90}, 48);
  MakeText(privacy, "Body",
           "<size=30>Brimvale is free because it shows ads and counts how it is played. "
           "Please read our privacy policy and accept it to play.</size>",
           {0, 60}, {1000, 200}, 30);
  GameObject& accept =
      MakeButton(privacy, "AcceptBtn", "ACCEPT", {180, -160}, {300, 90}, kButtonColor);
  GameObject& policy = MakeButton(privacy, "PrivacyPolicyBtn", "PRIVACY POLICY", {-180, -160},
                                  {300, 90}, kLinkColor);

  GameObject& loadingPanel = MakePanel(canvas, "LoadingPanel", kPanelColor, false);
  MakeText(loadingPanel, "LoadingText", "LOADING...", {0, 0}, {600, 100}, 48);

  GameObject& flow = scene.CreateRoot("PrivacyCheck");
  PrivacyCheck& check = flow.AddComponent<PrivacyCheck>();
  check.PrivacyPanel = privacy;
  check.LoadingPanel = loadingPanel;
  WireClick(accept, check, "AcceptPrivacyAndProceed");
  WireClick(policy, check, "ShowPrivacyPolicy");
}

void BuildAboutAdsScene(Scene& scene) {
  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  GameObject& panel = MakePanel(canvas, "AboutAdsPanel", kPanelColor, true);
  MakeText(panel, "Title", "<color=yellow>ABOUT ADS</color>", {0, 230}, {1000, 90}, 48);
  MakeText(panel, "Body",
           "<size=30>Ads keep Brimvale free. You will see an ad now and then between levels, "
           "and you can watch ads to unlock trucks, levels and more.</size>",
           {0, 70}, {1000, 220}, 30);
  GameObject& waiting = MakeText(panel, "WaitingObj", "PLEASE WAIT...", {0, -160}, {400, 90}, 32);
  GameObject& accept =
      MakeButton(panel, "AcceptBtnObj", "ACCEPT", {0, -160}, {300, 90}, kButtonColor);
  accept.SetActive(false);
  GameObject& policy =
      MakeButton(panel, "PrivacyPolicyBtn", "PRIVACY POLICY", {0, -280}, {300, 70}, kLinkColor);
  policy.AddComponent<PrivacyHandler>();

  GameObject& root = scene.CreateRoot("AboutAdv");
  AboutAdv& about = root.AddComponent<AboutAdv>();
  about.AcceptBtnObj = accept;
  about.WaitingObj = waiting;
  WireClick(accept, about, "AboutAdvReadAndProceed");
}

void BuildWhatsNewScene(Scene& scene) {
  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  GameObject& panel = MakePanel(canvas, "WhatsNewPanel", kPanelColor, true);
  MakeText(panel, "Title", "<color=lime>WHAT'S NEW</color>", {0, 230}, {1000, 90}, 48);
  MakeText(panel, "Body",
           "<size=30>New harbour routes, parking and advanced training modes, country flags "
           "and steering wheels for your truck, and an eagle that flies along.</size>",
           {0, 70}, {1000, 220}, 30);
  GameObject& waiting = MakeText(panel, "WaitingObj", "PLEASE WAIT...", {0, -160}, {400, 90}, 32);
  GameObject& play = MakeButton(panel, "PlayBtnObj", "PLAY", {0, -160}, {300, 90}, kButtonColor);
  play.SetActive(false);

  GameObject& root = scene.CreateRoot("WhatsNew");
  WhatsNew& notice = root.AddComponent<WhatsNew>();
  notice.PlayBtnObj = play;
  notice.WaitingObj = waiting;
  WireClick(play, notice, "LoadNextScene");
}

void BuildLoadingScene(Scene& scene) {
  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  GameObject& panel = MakePanel(canvas, "LoadingPanel", kPanelColor, true);
  MakeText(panel, "LoadingText", "LOADING...", {0, 0}, {600, 100}, 48);
  scene.CreateRoot("Loading").AddComponent<Loading>();
}

void BuildPlaceholderMainScene(Scene& scene) {
  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  GameObject& panel = MakePanel(canvas, "MainPanel", kPanelColor, true);
  MakeText(panel, "Title", "BRIMVALE", {0, 0}, {800, 120}, 64);
}

}  // namespace

void BuildLongLivedManagers(Engine& engine, Scene& scene) {
  scene.CreateRoot("GameManager").AddComponent<GameManager>();

  GameObject& adsObject = scene.CreateRoot("AdsManager");
  AdsManager& ads = adsObject.AddComponent<AdsManager>();
  if (const GameConfig* config = engine.GetService<GameConfig>()) {
    ads.ApplyConfig(*config);
  } else {
    LogError("scenes", "no configured values: the ad manager has no unit ids or links");
  }
  BuildAdsManagerPanels(adsObject, ads);

  // Placed here so that the SDK's start-up check begins at launch.
  scene.CreateRoot("AnalyticsManager").AddComponent<AnalyticsManager>();
  // The promotion feed is fetched a few seconds after launch, so its manager starts here too.
  scene.CreateRoot("CPManager").AddComponent<CPManager>();
}

GameObject& BuildBBLoadingPanel(GameObject& parent) {
  GameObject& panel = MakePanel(parent, "BBLoadingPanel", kPanelColor, false);
  GameObject& play = panel.AddChild("PlayBtn");
  auto& playRect = play.AddComponent<RectTransform>();
  playRect.anchoredPosition = {0, -260};
  playRect.sizeDelta = {320, 90};
  play.AddComponent<Image>().color = kButtonColor;
  play.AddComponent<Button>();
  MakeText(play, "PlayHolder", "PLAY", {0, 0}, {320, 90}, 36);
  GameObject& wait = play.AddChild("WaitHolder");
  wait.AddComponent<RectTransform>().sizeDelta = {320, 90};
  GameObject& label = MakeText(wait, "PlayBtnWaitText", "PLAY IN 05", {0, 0}, {320, 90}, 32);
  wait.SetActive(false);

  BBLoading& bb = panel.AddComponent<BBLoading>();
  bb.PlayBtn = play;
  bb.PlayHolder = play.FindChild("PlayHolder");
  bb.WaitHolder = wait;
  bb.PlayBtnWaitText = label;
  return panel;
}

void RegisterBootScenes(Engine& engine) {
  assets::RegisterKitSprites(engine);
  Engine* e = &engine;
  engine.RegisterScene(kConsentSceneName, [e](Scene& scene) { BuildConsentScene(*e, scene); });
  engine.RegisterScene(startup_scenes::kAboutAds, BuildAboutAdsScene);
  engine.RegisterScene(startup_scenes::kWhatsNew, BuildWhatsNewScene);
  engine.RegisterScene(startup_scenes::kLoading, BuildLoadingScene);
  if (!engine.HasScene(startup_scenes::kMain)) {
    engine.RegisterScene(startup_scenes::kMain, BuildPlaceholderMainScene);
  }
}

}  // namespace bv
