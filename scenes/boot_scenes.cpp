/*
 * Builds the start-up screens in code. A builder makes a canvas and fills it from back to front;
 * where the screen has a flow, it then adds a root object with the flow component, gives it the
 * objects it works with and wires the buttons to its operations. The consent scene also creates
 * the long-lived managers. RegisterBootScenes stores the builders under their scene names, and the
 * objects are made when a scene is built.
 */
#include "scenes/boot_scenes.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "ads/ads_manager.h"
#include "analytics/analytics_manager.h"
#include "assets/kit_sprites.h"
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
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "promo/cp_manager.h"
#include "scenes/scene_kit.h"

namespace bv {
namespace {

namespace palette = kit::palette;
namespace type = kit::type;
using kit::MakeCanvas;
using kit::MakeKitButton;
using kit::MakeKitPanel;
using kit::MakeLogo;
using kit::MakePanel;
using kit::MakeText;
using kit::MakeWaitingText;
using kit::WireClick;
namespace icons = assets::kit_sprites;

// Fully transparent: a panel in this colour groups its children and lets the backdrop behind it
// show.
constexpr glm::vec4 kClear{0.0F};

/// A popup over whatever is on screen: a dimmed full-screen layer `name` with a card in
/// the middle; its texts go on the layer, over the card.
GameObject& Popup(GameObject& parent, std::string name, glm::vec2 cardSize) {
  GameObject& layer = MakePanel(parent, std::move(name), palette::kScrim, false);
  // The card has to be the first child, since later children are drawn over it. The caller
  // therefore adds its texts to the returned layer, not to the card.
  MakeKitPanel(layer, "Card", {0, 0}, cardSize, palette::kPanelDeep);
  return layer;
}

GameObject& Backdrop(GameObject& canvas) {
  return MakePanel(canvas, "Background", palette::kBackdrop, true);
}

/// The ad manager's two full-screen notices, under the manager's object so that they
/// survive scene loads with it.
void BuildAdsManagerPanels(GameObject& adsObject, AdsManager& ads) {
  GameObject& canvas = adsObject.AddChild("AdsCanvas");
  // The high order draws the notices over canvases with a lower one, whichever scene is loaded.
  canvas.AddComponent<Canvas>().sortOrder = 100;
  canvas.AddComponent<RectTransform>().Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
  // The anchors lie on the parent's corners, so the size given here is added to the parent's: zero
  // fills it exactly.
  canvas.GetComponent<RectTransform>()->sizeDelta = {0, 0};

  GameObject& mayAppear = Popup(canvas, "AdMayAppearPanel", {720, 200});
  MakeWaitingText(mayAppear, "Message", "<size=35>AD MAY APPEAR</size>", {0, 0}, {660, 120}, 35);
  ads.AdMayAppearPanel = mayAppear;

  GameObject& noInternet = Popup(canvas, "NoInternetPopup", {1000, 360});
  MakeText(noInternet, "Title", "<color=red>ERROR</color>", {0, 115}, {900, 80}, type::kHeading);
  MakeText(noInternet, "Message",
           "<size=35>No internet connection. Please connect to the internet to continue.</size>",
           {0, 10}, {900, 140}, 35);
  // The game waits here until the connection is back: keep something moving.
  kit::MakeSpinner(noInternet, "Spinner", {0, -115}, 56);
  ads.NoInternetPopup = noInternet;
}

void BuildConsentScene(Engine& engine, Scene& scene) {
  BuildLongLivedManagers(engine, scene);

  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  // Goes in first, so that the logo and the panels are drawn over it.
  Backdrop(canvas);
  MakeLogo(canvas, {0, 215}, 440);

  // The card is drawn behind the panel's texts and buttons, which stay the panel's own
  // children (the flow and the driver find them there).
  GameObject& privacy = MakePanel(canvas, "PrivacyPanel", kClear, false);
  MakeKitPanel(privacy, "Card", {0, -110}, {1000, 380});
  MakeText(privacy, "Title", "<color=lime>PRIVACY POLICY</color>", {0, 20}, {900, 80},
           type::kHeading);
  MakeText(privacy, "Body",
           "<size=30>Brimvale is free because it shows ads and counts how it is played. "
           "Please read our privacy policy and accept it to play.</size>",
           {0, -80}, {900, 130}, type::kBody);
  // The two buttons stand 230 either side of the middle and are 400 wide, so their inner edges at
  // -30 and 30 leave a gap of 60. They reach down to y -273, inside the card, which ends at -300.
  GameObject& policy = MakeKitButton(privacy, "PrivacyPolicyBtn", "PRIVACY POLICY", {-230, -225},
                                     {400, 96}, palette::kSecondary);
  GameObject& accept = MakeKitButton(privacy, "AcceptBtn", "ACCEPT", {230, -225}, {400, 96},
                                     palette::kPrimary, icons::kIconCheck);

  // Added after the privacy panel and filled with the backdrop colour, so it covers that panel
  // when it is shown.
  GameObject& loadingPanel = MakePanel(canvas, "LoadingPanel", palette::kBackdrop, false);
  MakeLogo(loadingPanel, {0, 110}, 520);
  MakeWaitingText(loadingPanel, "LoadingText", "LOADING...", {0, -170}, {600, 90}, type::kHeading);

  // The flow has a root object of its own, so hiding either panel does not switch it off.
  GameObject& flow = scene.CreateRoot("PrivacyCheck");
  PrivacyCheck& check = flow.AddComponent<PrivacyCheck>();
  check.PrivacyPanel = privacy;
  check.LoadingPanel = loadingPanel;
  // Operations are bound by name: the text has to match the name registered for the component, and
  // the compiler cannot check it.
  WireClick(accept, check, "AcceptPrivacyAndProceed");
  WireClick(policy, check, "ShowPrivacyPolicy");
}

/// A one-time notice below a small logo: its card, title and body; the waiting text and
/// the button that replaces it go below them (y -145), children of the panel too.
void NoticeCard(GameObject& panel, std::string title, std::string body) {
  MakeLogo(panel, {0, 255}, 300);
  // The card reaches from y 150 down to -310. A builder that adds a lower row has to stay within
  // that: the policy button of the ads notice, centred at -245 and 88 high, ends at -289.
  MakeKitPanel(panel, "Card", {0, -80}, {1000, 460});
  MakeText(panel, "Title", std::move(title), {0, 90}, {900, 80}, type::kHeading);
  MakeText(panel, "Body", std::move(body), {0, -10}, {900, 140}, type::kBody);
}

void BuildAboutAdsScene(Scene& scene) {
  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  Backdrop(canvas);
  GameObject& panel = MakePanel(canvas, "AboutAdsPanel", kClear, true);

  NoticeCard(panel, "<color=yellow>ABOUT ADS</color>",
             "<size=30>Ads keep Brimvale free. You will see an ad now and then between levels, "
             "and you can watch ads to unlock trucks, levels and more.</size>");
  GameObject& waiting =
      MakeWaitingText(panel, "WaitingObj", "PLEASE WAIT...", {0, -145}, {440, 90}, type::kButton);
  GameObject& accept = MakeKitButton(panel, "AcceptBtnObj", "ACCEPT", {0, -145}, {340, 96},
                                     palette::kPrimary, icons::kIconCheck);
  // It has the same centre as the waiting text, so only one of the two may be visible at a time.
  // The button starts hidden, and AboutAdv receives both objects to exchange them.
  accept.SetActive(false);
  GameObject& policy = MakeKitButton(panel, "PrivacyPolicyBtn", "PRIVACY POLICY", {0, -245},
                                     {340, 88}, palette::kSecondary);
  // This button is not wired to AboutAdv; the component added to the button itself serves it.
  policy.AddComponent<PrivacyHandler>();

  GameObject& root = scene.CreateRoot("AboutAdv");
  AboutAdv& about = root.AddComponent<AboutAdv>();
  about.AcceptBtnObj = accept;
  about.WaitingObj = waiting;
  WireClick(accept, about, "AboutAdvReadAndProceed");
}

void BuildWhatsNewScene(Scene& scene) {
  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  Backdrop(canvas);
  GameObject& panel = MakePanel(canvas, "WhatsNewPanel", kClear, true);

  NoticeCard(panel, "<color=lime>WHAT'S NEW</color>",
             "<size=30>New harbour routes, parking and advanced training modes, country flags "
             "and steering wheels for your truck, and an eagle that flies along.</size>");
  // Lower than in the ads notice, as no second button follows. The play button at the same centre
  // is 100 high and covers y -230 to -130, still on the card.
  GameObject& waiting =
      MakeWaitingText(panel, "WaitingObj", "PLEASE WAIT...", {0, -180}, {440, 90}, type::kButton);
  GameObject& play = MakeKitButton(panel, "PlayBtnObj", "PLAY", {0, -180}, {340, 100},
                                   palette::kPrimary, icons::kIconPlay);
  // Hidden for the same reason as the accept button of the ads notice: the waiting text occupies
  // its place first.
  play.SetActive(false);

  GameObject& root = scene.CreateRoot("WhatsNew");
  WhatsNew& notice = root.AddComponent<WhatsNew>();
  notice.PlayBtnObj = play;
  notice.WaitingObj = waiting;
  WireClick(play, notice, "LoadNextScene");
}

void BuildLoadingScene(Scene& scene) {
  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  GameObject& panel = MakePanel(canvas, "LoadingPanel", palette::kBackdrop, true);
  MakeLogo(panel, {0, 110}, 520);
  MakeWaitingText(panel, "LoadingText", "LOADING...", {0, -170}, {600, 90}, type::kHeading);
  // Loading is given no references and no click is wired, as this screen has no buttons.
  scene.CreateRoot("Loading").AddComponent<Loading>();
}

// A logo on a backdrop with no flow component, so nothing here leads on to another scene.
void BuildPlaceholderMainScene(Scene& scene) {
  GameObject& canvas = MakeCanvas(scene, "Canvas", 0);
  GameObject& panel = MakePanel(canvas, "MainPanel", palette::kBackdrop, true);
  MakeLogo(panel, {0, 0}, 560);
}

}  // namespace

void BuildLongLivedManagers(Engine& engine, Scene& scene) {
  scene.CreateRoot("GameManager").AddComponent<GameManager>();

  GameObject& adsObject = scene.CreateRoot("AdsManager");
  AdsManager& ads = adsObject.AddComponent<AdsManager>();
  // The configuration is optional. Without it the manager and its notices are still made, and the
  // error is logged, so the start-up goes on with no ad units or links set.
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

// Makes one button with two faces, PLAY and the countdown, as children of the same button.
// BBLoading gets the button, both faces and the countdown text, so it can change what the button
// shows without replacing it. The panel is returned for the caller to show.
GameObject& BuildBBLoadingPanel(GameObject& parent) {
  GameObject& panel = MakePanel(parent, "BBLoadingPanel", palette::kBackdrop, false);
  // Below the big banner in the middle of the screen.
  GameObject& play = MakeKitButton(panel, "PlayBtn", "", {0, -262}, {340, 100}, palette::kPrimary);
  GameObject& label = MakeText(play, "PlayHolder", "PLAY", {0, 4}, {320, 90}, type::kButton);
  label.AddComponent<Outline>().effectColor = palette::kTextOutline;
  // An empty holder around the countdown, so the whole face is switched through one object while
  // the text inside it is rewritten separately.
  GameObject& wait = play.AddChild("WaitHolder");
  wait.AddComponent<RectTransform>().sizeDelta = {320, 90};
  GameObject& countdown =
      MakeText(wait, "PlayBtnWaitText", "PLAY IN 05", {0, 4}, {320, 90}, type::kButton);
  countdown.AddComponent<Outline>().effectColor = palette::kTextOutline;
  // Both faces cover the same 320 by 90 area, so the panel starts with PLAY alone; with both
  // active the texts would overlap.
  wait.SetActive(false);

  BBLoading& bb = panel.AddComponent<BBLoading>();
  bb.PlayBtn = play;
  // This is the object made above as the label, found again by its name: a rename there has to be
  // repeated here.
  bb.PlayHolder = play.FindChild("PlayHolder");
  bb.WaitHolder = wait;
  bb.PlayBtnWaitText = countdown;
  return panel;
}

void RegisterBootScenes(Engine& engine) {
  // Registered before the scenes, so the icons that the builders name are known by the time one of
  // them runs.
  assets::RegisterKitSprites(engine);
  Engine* e = &engine;
  // The consent builder alone needs the engine, to pass it on to the managers. The pointer is kept
  // in the stored function, so the engine has to outlive its scene registrations.
  engine.RegisterScene(kConsentSceneName, [e](Scene& scene) { BuildConsentScene(*e, scene); });
  engine.RegisterScene(startup_scenes::kAboutAds, BuildAboutAdsScene);
  engine.RegisterScene(startup_scenes::kWhatsNew, BuildWhatsNewScene);
  engine.RegisterScene(startup_scenes::kLoading, BuildLoadingScene);
  // A main scene registered before this call is kept, and the placeholder is used only where there
  // is none. Code that brings the full main scene should therefore register it first.
  if (!engine.HasScene(startup_scenes::kMain)) {
    engine.RegisterScene(startup_scenes::kMain, BuildPlaceholderMainScene);
  }
}

}  // namespace bv
