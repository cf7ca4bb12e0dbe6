/*
 * Builds the main menu scene in code: one long builder creates the showroom, the level catalogue
 * and the menu logic object, then lays panels and popups on a canvas. Objects and logic meet in
 * two ways: buttons call operations by name on the menu and exit components, and those components
 * receive references to the objects they must show, hide or relabel. Creation order matters
 * throughout, since later siblings are drawn over earlier ones and a button can be wired only once
 * its target exists. Registration comes first and hands the engine both the operations and the
 * builder.
 */
#include "scenes/main_scene.h"

#include <string>
#include <utility>
#include <vector>

#include "assets/kit_sprites.h"
#include "boot/startup_keys.h"
#include "core/levels_manager.h"
#include "core/route_catalogue.h"
#include "menu/exit_game.h"
#include "menu/main_ui.h"
#include "menu/menu_keyboard.h"
#include "menu/selection_left_right.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "promo/cp_interstitial_ad.h"
#include "scenes/boot_scenes.h"
#include "scenes/main_cosmetics.h"
#include "scenes/main_modes.h"
#include "scenes/main_showroom.h"
#include "scenes/promotion_panels.h"
#include "scenes/scene_kit.h"

namespace bv {
namespace {

namespace palette = kit::palette;
namespace type = kit::type;
namespace icons = assets::kit_sprites;
using kit::WireClick;
using kit::WireShow;

/// A transparent full-screen holder: its controls take pointers, the holder itself not.
GameObject& Layer(GameObject& parent, std::string name, bool active) {
  // Parent of both whole panels and message groups inside a card: the rectangle follows whatever
  // parent it is given, so "full-screen" holds only directly under the canvas.
  GameObject& o = parent.AddChild(std::move(name));
  auto& rect = o.AddComponent<RectTransform>();
  rect.Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
  // With the anchors on opposite corners of the parent, the size is an addition to the parent's
  // own, so zero means exactly as large as the parent.
  rect.sizeDelta = {0, 0};
  o.SetActive(active);
  return o;
}

/// A dimmed full-screen layer that keeps pointers off what lies beneath (a modal popup).
GameObject& Modal(GameObject& parent, std::string name) {
  return kit::MakePanel(parent, std::move(name), palette::kScrim, false);
}

/// A kit button whose label object takes the given name (a field of the menu points at it).
GameObject& NamedLabelButton(GameObject& parent, std::string name, std::string labelName,
                             std::string label, glm::vec2 at, glm::vec2 size, glm::vec4 color,
                             std::string icon = "") {
  GameObject& b = kit::MakeKitButton(parent, std::move(name), std::move(label), at, size, color,
                                     std::move(icon));
  // Relies on the kit giving each button a child called "Text". After the rename that name finds
  // nothing, so later lookups, and Font below, must use the new label name.
  b.FindChild("Text")->SetName(std::move(labelName));
  return b;
}

// Changes the font size of a button's label and returns the button, so the call can be nested
// inside Anchored. Without a child of the given name the button comes back unchanged, so a renamed
// label needs its name passed in.
GameObject& Font(GameObject& button, int size, const char* label = "Text") {
  if (GameObject* text = button.FindChild(label)) {
    text->GetComponent<Text>()->fontSize = size;
  }
  return button;
}

// Moves a finished object to another anchor and returns it for chaining. The {0, 0} positions
// given at creation are placeholders that this call replaces. With anchor and pivot both {1, 1},
// an offset of {-236, -22} puts the object's top right corner 236 left of and 22 below the
// parent's top right corner.
GameObject& Anchored(GameObject& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 at) {
  kit::Anchor(o, anchor, pivot, at);
  return o;
}

// The root is what gets shown and hidden, scrim included; contents go on the card, whose centre is
// the origin of their positions.
struct Popup {
  GameObject* root;
  GameObject* card;
};

/// A modal popup: scrim, a rounded card with a heading, and a close button at its corner.
Popup MakePopup(GameObject& parent, std::string name, std::string heading, glm::vec2 size,
                GameObject** closeOut) {
  // Positions derive from the card's size, with y growing upwards from its centre. For {760, 440}
  // the heading sits at y = 220 - 56 = 164 and the close button at {340, 180}; being 88 wide, the
  // button sticks out 4 beyond the card's edges.
  GameObject& root = Modal(parent, std::move(name));
  GameObject& card = kit::MakeKitPanel(root, "Card", {0, 0}, size);
  kit::MakeLabel(card, "Heading", std::move(heading), {0, size.y * 0.5F - 56.0F},
                 {size.x - 160.0F, 70}, type::kHeading, palette::kAccent);
  GameObject& close =
      kit::MakeIconButton(card, "CloseBtn", icons::kIconClose,
                          {size.x * 0.5F - 40.0F, size.y * 0.5F - 40.0F}, 88, palette::kDanger);
  // Closing works without any menu logic: the button hides the whole root. Callers that need more
  // on closing add further actions to the same button.
  WireShow(close, root, false);
  // Null is accepted for a popup whose close button nobody needs afterwards. The callers in this
  // scene keep it for the Esc list or for extra wiring.
  if (closeOut != nullptr) {
    *closeOut = &close;
  }
  return {&root, &card};
}

// What the scene still needs after building an offer: the root to open it, the label for the menu
// to fill, and the close button for the Esc list.
struct OfferPopup {
  GameObject* root;
  GameObject* text;
  GameObject* close;
};

// Builds a popup that offers something for watching ads. The label starts empty and is handed to a
// MainUI field by the caller. The reward key is the only thing that tells the shared ad operation
// which offer was tapped.
OfferPopup MakeOfferPopup(GameObject& parent, MainUI& ui, std::string name, std::string heading,
                          std::string textName, const std::string& rewardKey) {
  GameObject* close = nullptr;
  Popup p = MakePopup(parent, std::move(name), std::move(heading), {760, 440}, &close);
  GameObject& text =
      kit::MakeLabel(*p.card, std::move(textName), "", {0, 20}, {680, 180}, type::kBody);
  GameObject& watch = kit::MakeKitButton(*p.card, "WatchBtn", "WATCH AD", {0, -150}, {340, 96},
                                         palette::kAccent, icons::kIconAd);
  // The same tap hides the offer and asks for the ad, so the popup does not stay open behind the
  // result panel.
  WireShow(watch, *p.root, false);
  WireClick(watch, ui, "ShowRewardedAdFor", OpArg{rewardKey});
  return {p.root, &text, close};
}

// Gives the button a white outline shifted 7 to the right and 7 down. Both difficulty buttons get
// one here; which of them is marked is not decided in this function.
void AddOutline(GameObject& o) {
  Outline& outline = o.AddComponent<Outline>();
  outline.effectColor = {1.0F, 1.0F, 1.0F, 1.0F};
  outline.effectDistance = {7.0F, -7.0F};
}

// ---------------------------------------------------------------------------------------------

void BuildMainScene(Engine& engine, Scene& scene) {
  // The showroom has to come first: its trucks, lights and camera are handed to the catalogue, the
  // menu logic and the cosmetics below.
  const MainShowroom room = BuildMainShowroom(scene);

  GameObject& catalogueObject = scene.CreateRoot("LevelsManager");
  auto& catalogue = catalogueObject.AddComponent<LevelsManager>();
  // A missing catalogue is logged and not fatal: the rest of the menu is still built, only the
  // level data stays empty.
  if (const RouteCatalogue* levels = engine.GetService<RouteCatalogue>()) {
    catalogue._LevelsData = levels->levels;
  } else {
    LogError("scenes", "no route catalogue: the level card has no levels");
  }
  catalogue.Trucks = room.StageTrucks;

  // The object stays inactive so that the looping ambience does not start together with the menu.
  // MainUI gets the whole object, not the audio source, and switches the sound by activating it.
  GameObject& night = scene.CreateRoot("MidNightAudio");
  auto& crickets = night.AddComponent<AudioSource>();
  crickets.clip = "NightAmbience";
  crickets.loop = true;
  crickets.playOnAwake = true;
  crickets.volume = 0.5F;
  night.SetActive(false);

  GameObject& uiObject = scene.CreateRoot("MainUI");
  // Created before any control because nearly every button below is wired to it. Its fields are
  // filled bit by bit down the whole function, each as soon as its object exists.
  MainUI& ui = uiObject.AddComponent<MainUI>();
  ui.DisplayTrucks = room.DisplayTrucks;
  ui.TruckLights = room.TruckLights;
  ui.LevelsTrucks = room.LevelsTrucks;
  ui.LevelSelectionCamera = room.LevelSelectionCamera;
  ui.DirectionalLight = room.DirectionalLight;
  ui.levelsManager = catalogueObject;
  ui.MidNightAudio = night;
  // Both pictures of each toggle are given here; the icons they are meant for, SoundImage and
  // TimeOfDayImage, are set when the settings rows are built.
  ui.SoundOn = icons::kIconSoundOn;
  ui.SoundOff = icons::kIconSoundOff;
  ui.NoonSprite = icons::kIconSun;
  ui.MidNightSprite = icons::kIconMoon;

  // All panels of the menu share this canvas, so the order in which they are added is also their
  // stacking order. Moving a block up or down in this function changes what covers what.
  GameObject& canvas = kit::MakeCanvas(scene, "Canvas", 0);

  // The shutter rolls down over the showroom, under every panel.
  GameObject& shutter =
      kit::MakeImage(canvas, "ShutterImage", {0, 0}, {0, 0}, {0.24F, 0.26F, 0.3F, 1.0F});
  if (auto* rect = shutter.GetComponent<RectTransform>()) {
    rect->Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
    rect->sizeDelta = {0, 0};
  }
  Image& shutterImage = *shutter.GetComponent<Image>();
  // The picture is revealed by its fill, not by moving it: at 0 nothing shows, at 0.5 the upper
  // half is covered, at 1 the whole screen.
  shutterImage.fillMethod = Image::FillMethod::Vertical;
  shutterImage.fillOrigin = 1;  // from the top
  shutterImage.fillAmount = 0.0F;
  // The image spans the screen, so it must not take pointers, or it could catch taps meant for the
  // scene.
  shutterImage.raycastTarget = false;
  shutter.AddComponent<AudioSource>().clip = "Shutter";
  shutter.SetActive(false);
  ui.ShutterImage = shutter;

  // --- Main panel ---------------------------------------------------------------------------
  GameObject& main = Layer(canvas, "MainPanel", false);
  // Starts hidden, like the level selection further down. Nothing in this function shows it;
  // MainUI holds the reference for that.
  ui.MainPanel = main;
  Anchored(kit::MakeLogo(main, {0, 0}, 440), {0, 1}, {0, 1}, {20, -12});

  GameObject& settingsBtn =
      kit::MakeIconButton(main, "SettingsBtn", icons::kIconSettings, {0, 0}, 92);
  // The three corner buttons are 92 wide and placed from the right at -24, -130 and -236. Each
  // step of 106 leaves a gap of 14, so a fourth button would go to -342.
  Anchored(settingsBtn, {1, 1}, {1, 1}, {-236, -22});
  GameObject& rateBtn =
      kit::MakeIconButton(main, "RateBtn", icons::kIconRate, {0, 0}, 92, palette::kAccent);
  Anchored(rateBtn, {1, 1}, {1, 1}, {-130, -22});
  GameObject& exitGameBtn =
      kit::MakeIconButton(main, "ExitGameBtn", icons::kIconExit, {0, 0}, 92, palette::kDanger);
  Anchored(exitGameBtn, {1, 1}, {1, 1}, {-24, -22});
  // The std::string is spelled out on purpose: operation arguments here can also be ints and
  // bools, and a bare literal is a pointer, which C++ can convert to bool.
  WireClick(settingsBtn, ui, "SettingsOnOff", OpArg{std::string("On")});
  WireClick(rateBtn, ui, "RateUs");

  GameObject& route = kit::MakeKitButton(main, "BrimvaleModeBtn", "ROUTE MODE", {0, 0}, {400, 124},
                                         palette::kPrimary, icons::kIconPlay);
  Anchored(route, {1, 0.5F}, {1, 0.5F}, {-28, 176});
  Font(route, 40);
  // One tap carries three actions, wired in this order: choose the mode, hide the main panel,
  // start the route mode. Choosing comes before starting so that the mode is known by then.
  WireClick(route, ui, "SelectMode", OpArg{std::string("brimvalemode")});
  WireShow(route, main, false);
  WireClick(route, ui, "PlayBrimvaleMode");
  // The three checkpoint modes' buttons under the route button, and their level menus.
  const MainModes checkpointModes = BuildMainModes(engine, canvas, main, ui);

  // Offers on the left, the two sibling-game tiles below them.
  GameObject& removeAdsBtn = kit::MakeKitButton(main, "RemoveAdsBtn", "NO ADS", {0, 0}, {260, 92},
                                                palette::kAccent, icons::kIconAd);
  // The offers form a column at the left edge. They are 92 high and 104 apart (40, -64, -168),
  // which leaves 12 between them.
  Anchored(Font(removeAdsBtn, 28), {0, 0.5F}, {0, 0.5F}, {28, 40});
  GameObject& levelsBtn = kit::MakeKitButton(main, "UnlockLevelsBtn", "ALL LEVELS", {0, 0},
                                             {260, 92}, palette::kAccent, icons::kIconLock);
  Anchored(Font(levelsBtn, 28), {0, 0.5F}, {0, 0.5F}, {28, -64});
  GameObject& driverBtn = kit::MakeKitButton(main, "DriverBtn", "DRIVER", {0, 0}, {260, 92},
                                             palette::kAccent, icons::kIconSteering);
  Anchored(Font(driverBtn, 28), {0, 0.5F}, {0, 0.5F}, {28, -168});

  GameObject& tile1 = kit::MakeKitButton(main, "CustomAd1Obj", "TOVRIN", {0, 0}, {150, 110},
                                         {0.55F, 0.3F, 0.75F, 1.0F});
  // Two tiles of 150 with a gap of 16 span x from 28 to 344. The promotion that later takes their
  // place is 316 wide and starts at 28, so it fills the same strip.
  Anchored(Font(tile1, 26), {0, 0}, {0, 0}, {28, 24});
  GameObject& tile2 = kit::MakeKitButton(main, "CustomAd2Obj", "KELMOR", {0, 0}, {150, 110},
                                         {0.1F, 0.6F, 0.62F, 1.0F});
  Anchored(Font(tile2, 26), {0, 0}, {0, 0}, {194, 24});
  // The number tells the shared operation which of the two tiles was tapped.
  WireClick(tile1, ui, "OnCustomAdClicked", OpArg{1});
  WireClick(tile2, ui, "OnCustomAdClicked", OpArg{2});
  ui.CustomAd1Obj = tile1;
  ui.CustomAd2Obj = tile2;
  // Once both sibling games were visited their tiles give way to the rectangle promotion
  // from the feed, with a button above it that opens the full-screen promotion.
  CPBannerAd& rectPromo =
      MakePromotionTile(main, "CPRectAdObj", BannerAdType::Rect, {0, 0}, {316, 150});
  Anchored(rectPromo.gameObject(), {0, 0}, {0, 0}, {28, 24});
  // Hidden along with its button because the sibling tiles occupy the same corner at first;
  // showing both sets at once would stack them on each other.
  rectPromo.gameObject().SetActive(false);
  ui.CPRectAdObj = rectPromo.gameObject();
  GameObject& rectBtn =
      kit::MakeKitButton(main, "CPRectAdBtn", "MORE GAMES", {0, 0}, {316, 88}, palette::kSecondary);
  // The promotion ends at y = 24 + 150 = 174, so 184 leaves a gap of 10 above it. The click is
  // wired near the end, once the full-screen promotion exists.
  Anchored(Font(rectBtn, 26), {0, 0}, {0, 0}, {28, 184});
  rectBtn.SetActive(false);
  ui.CPRectAdBtn = rectBtn;
  // Two more games of the feed at the bottom right.
  for (int i = 0; i < 2; ++i) {
    CPBannerAd& tile = MakePromotionTile(main, "CPIconAd" + std::to_string(i + 1),
                                         BannerAdType::Icon, {0, 0}, {104, 104});
    // Placed from the right edge inwards: the first tile at -28, the second at -28 - 124 = -152,
    // which leaves 20 between tiles of 104.
    Anchored(tile.gameObject(), {1, 0}, {1, 0}, {-28.0F - 124.0F * static_cast<float>(i), 24});
  }

  GameObject& headphones =
      kit::MakeKitPanel(main, "HeadphonesPopUp", {0, 0}, {490, 110}, palette::kPanelDeep);
  // Low in the middle, between the offers and the promotion tiles and above the menu banner,
  // so it never covers the logo or the mode buttons.
  Anchored(headphones, {0.5F, 0}, {0.5F, 0}, {-40, 80});
  kit::MakeLabel(headphones, "Message",
                 "<size=26>FOR THE BEST EXPERIENCE\nPLEASE USE HEADPHONES</size>", {-45, 0},
                 {380, 96}, type::kCaption);
  GameObject& closeHeadphones = kit::MakeIconButton(
      headphones, "CloseHeadphonesBtn", icons::kIconClose, {191, 0}, 88, palette::kDanger);
  WireClick(closeHeadphones, ui, "CloseHeadphonesPopUp");
  headphones.SetActive(false);
  ui.HeadphonesPopUp = headphones;

  // Popups of the main panel's offers.
  OfferPopup removeAds = MakeOfferPopup(canvas, ui, "RemoveAdsPopUp", "NO ADS",
                                        "RemoveAdsRemainingAdsPopupText", "RemoveAds");
  OfferPopup levels = MakeOfferPopup(canvas, ui, "UnlockLevelsPopUp", "ALL LEVELS",
                                     "UnlockLevelsRemainingAdsPopupText", "BrimvaleLevels");
  OfferPopup driver = MakeOfferPopup(canvas, ui, "DriverPopUp", "TRUCK DRIVER",
                                     "DriverRemainingAdsPopupText", "Driver");
  // The buttons open their offers directly, without going through MainUI. The popups are created
  // after the main panel so that they lie over it.
  WireShow(removeAdsBtn, *removeAds.root, true);
  WireShow(levelsBtn, *levels.root, true);
  WireShow(driverBtn, *driver.root, true);
  ui.RemoveAdsRemainingAdsPopupText = removeAds.text;
  ui.UnlockLevelsRemainingAdsPopupText = levels.text;
  ui.DriverRemainingAdsPopupText = driver.text;

  // --- Settings -----------------------------------------------------------------------------
  GameObject* settingsClose = nullptr;
  Popup settings = MakePopup(canvas, "SettingsPopUp", "SETTINGS", {820, 600}, &settingsClose);
  ui.SettingsPopUp = settings.root;
  // The close button now does two things: MakePopup already made it hide the popup, and this call
  // also tells MainUI that the settings were closed.
  WireClick(*settingsClose, ui, "SettingsOnOff", OpArg{std::string("Off")});
  struct Row {
    const char* caption;
    float y;
  };
  // The y values are repeated by hand in the controls below, which sit at x = 150 on the same
  // rows. Moving a row means changing both places.
  const Row rows[] = {{"SOUND", 150},
                      {"TIME OF DAY", 50},
                      {"QUALITY", -50},
                      {"TRAFFIC", -150},
                      {"TRAFFIC SIDE", -250}};
  for (const Row& row : rows) {
    kit::MakeLabel(*settings.card, std::string(row.caption) + "Caption", row.caption, {-190, row.y},
                   {340, 80}, type::kBody, palette::kTextMuted);
  }
  GameObject& soundBtn =
      kit::MakeIconButton(*settings.card, "SoundBtn", icons::kIconSoundOn, {150, 150}, 88);
  WireClick(soundBtn, ui, "SoundOnOff");
  // MainUI needs the icon inside the button, not the button itself, because that child carries the
  // picture to swap.
  ui.SoundImage = soundBtn.FindChild("Icon");
  GameObject& dayBtn = kit::MakeIconButton(*settings.card, "TimeOfDayBtn", icons::kIconSun,
                                           {150, 50}, 88, palette::kAccent);
  WireClick(dayBtn, ui, "TimeOfDay");
  ui.TimeOfDayImage = dayBtn.FindChild("Icon");
  GameObject& qualityBtn =
      NamedLabelButton(*settings.card, "QualityBtn", "QualityText", "\"BEAUTIFUL\"", {150, -50},
                       {330, 88}, palette::kSecondary, icons::kIconQuality);
  WireClick(qualityBtn, ui, "QualitySetting");
  // Looked up by the label's new name, which must match the one passed to NamedLabelButton a few
  // lines above.
  ui.QualityText = qualityBtn.FindChild("QualityText");
  GameObject& intensityBtn =
      NamedLabelButton(*settings.card, "TrafficIntensityBtn", "TrafficIntensityText", "MEDIUM",
                       {150, -150}, {330, 88}, palette::kSecondary, icons::kIconTraffic);
  // Operations are found by their text, so this spelling has to equal the registered one. Changing
  // it here alone would cut the link, and the button on the traffic panel uses it too.
  WireClick(intensityBtn, ui, "TrafficIntesity");
  ui.TrafficIntensityText = intensityBtn.FindChild("TrafficIntensityText");
  GameObject& directionBtn =
      NamedLabelButton(*settings.card, "TrafficDirectionBtn", "TrafficDirectionText", "RIGHT HAND",
                       {150, -250}, {330, 88}, palette::kSecondary, icons::kIconTraffic);
  WireClick(directionBtn, ui, "TrafficDirection");
  ui.TrafficDirectionText = directionBtn.FindChild("TrafficDirectionText");

  // --- Level selection ----------------------------------------------------------------------
  GameObject& selection = Layer(canvas, "LevelSelectionPanel", false);
  ui.LevelSelectionPanel = selection;
  GameObject& back = kit::MakeIconButton(selection, "LevelBackBtn", icons::kIconBack, {0, 0}, 92,
                                         palette::kSecondary);
  Anchored(back, {0, 1}, {0, 1}, {24, -22});
  // Going back lets MainUI do its part, swaps the two panels and then calls the display truck
  // operation twice. The two calls differ in their argument, so neither is a stray duplicate.
  WireClick(back, ui, "BackFromLevelSelection");
  WireShow(back, selection, false);
  WireShow(back, main, true);
  WireClick(back, ui, "ChangingDisplayTruck", OpArg{false});
  WireClick(back, ui, "ChangingDisplayTruck", OpArg{true});

  GameObject& card = kit::MakeKitPanel(selection, "LevelCard", {0, 0}, {500, 560});
  Anchored(card, {0, 0.5F}, {0, 0.5F}, {130, -10});
  kit::MakeLabel(card, "LevelCaption", "LEVEL", {0, 230}, {300, 50}, type::kCaption,
                 palette::kTextMuted);
  ui.LevelNoText = &kit::MakeLabel(card, "LevelNoText", "01", {0, 180}, {300, 70}, type::kTitle,
                                   palette::kAccent);
  struct Field {
    const char* caption;
    const char* name;
    float y;
  };
  // The order of this table is a contract: the labels are collected in it and then assigned by
  // index, so values[1] is the cargo only as long as CARGO stays second.
  const Field fields[] = {{"TRUCK", "LevelTruckText", 100},
                          {"CARGO", "LevelCargoText", 40},
                          {"FROM", "LevelFromText", -20},
                          {"TO", "LevelDestinationText", -80}};
  std::vector<GameObject*> values;
  for (const Field& f : fields) {
    kit::MakeLabel(card, std::string(f.caption) + "Caption", f.caption, {-160, f.y}, {140, 50},
                   type::kCaption, palette::kTextMuted);
    values.push_back(&kit::MakeLabel(card, f.name, "", {60, f.y}, {320, 50}, type::kCaption));
  }
  ui.LevelTruckText = values[0];
  ui.LevelCargoText = values[1];
  ui.LevelFromText = values[2];
  ui.LevelDestinationText = values[3];
  // This button covers y from -245 to -135 on the card. The locked plate (-180 to -100) and the ad
  // button (-282 to -190) reach into the same area, so they are alternatives to it, and MainUI
  // holds all three to switch between them.
  GameObject& play = kit::MakeKitButton(card, "LevelPlayBtn", "PLAY", {0, -190}, {360, 110},
                                        palette::kPrimary, icons::kIconPlay);
  WireClick(play, ui, "Level");
  ui.LevelPlayBtn = play;
  // A plain panel despite its name: no click is wired to it, it only states that the level is
  // locked.
  GameObject& lock =
      kit::MakeKitPanel(card, "LevelLockBtn", {0, -140}, {360, 80}, palette::kDisabled);
  kit::MakeDecor(lock, "Icon", {-120, 0}, {52, 52}, palette::kText, icons::kIconLock);
  kit::MakeLabel(lock, "Text", "LOCKED", {30, 0}, {240, 60}, type::kButton);
  ui.LevelLockBtn = lock;
  GameObject& unlockWithAds =
      NamedLabelButton(card, "UnlockLevelsWithAdsBtn", "UnlockLevelBtnRemainingAdsText",
                       "UNLOCK ALL LEVELS", {0, -236}, {440, 92}, palette::kAccent, icons::kIconAd);
  // The label was renamed, so Font has to be told its name; with the default it would find nothing
  // and leave the size alone. The lookup result is dereferenced at once, so both names must match
  // the one given above.
  GameObject& unlockText = *Font(unlockWithAds, type::kCaption, "UnlockLevelBtnRemainingAdsText")
                                .FindChild("UnlockLevelBtnRemainingAdsText");
  // Uses the same reward key as the all-levels popup, so both count towards one offer.
  WireClick(unlockWithAds, ui, "ShowRewardedAdFor", OpArg{std::string("BrimvaleLevels")});
  ui.UnlockLevelsWithAdsBtn = unlockWithAds;
  ui.UnlockLevelBtnRemainingAdsText = unlockText;

  // The arrows flank the level number.
  GameObject& left = kit::MakeIconButton(card, "LeftShiftButton", icons::kIconChevronLeft,
                                         {-170, 180}, 96, palette::kSecondary);
  // Both arrows share one operation and differ only in the sign of the step, -1 for back and 1 for
  // forward.
  WireClick(left, ui, "ShowLevel", OpArg{-1});
  GameObject& right = kit::MakeIconButton(card, "RightShiftButton", icons::kIconChevronRight,
                                          {170, 180}, 96, palette::kSecondary);
  WireClick(right, ui, "ShowLevel", OpArg{1});
  ui.LeftShiftButton = left;
  ui.RightShiftButton = right;

  // --- Difficulty and the one-time traffic panel --------------------------------------------
  GameObject* difficultyClose = nullptr;
  Popup difficulty =
      MakePopup(canvas, "DifficultyLevelPanel", "DIFFICULTY", {760, 480}, &difficultyClose);
  // Besides hiding the popup, closing shows the level selection again, so the player lands on the
  // level card even if it was hidden when the popup opened.
  WireShow(*difficultyClose, selection, true);
  ui.DifficultyLevelPanel = difficulty.root;
  GameObject& easy = kit::MakeKitButton(*difficulty.card, "EasyBtn", "EASY", {-170, 40}, {300, 120},
                                        palette::kPrimary);
  AddOutline(easy);
  kit::MakeLabel(easy, "Hint", "<size=22>CARGO STAYS PUT</size>", {0, -40}, {280, 30},
                 type::kCaption);
  GameObject& hard = kit::MakeKitButton(*difficulty.card, "HardBtn", "HARD", {170, 40}, {300, 120},
                                        palette::kDanger);
  AddOutline(hard);
  kit::MakeLabel(hard, "Hint", "<size=22>LOOSE CARGO</size>", {0, -40}, {280, 30}, type::kCaption);
  // Choosing and starting are separate operations: these two buttons pass on the difficulty, and
  // PLAY below goes on from there.
  WireClick(easy, ui, "SetDifficultyMode", OpArg{std::string("Easy")});
  WireClick(hard, ui, "SetDifficultyMode", OpArg{std::string("Hard")});
  // The fields receive the button objects that carry the outlines, not the outline components.
  ui.EasyModeOutline = easy;
  ui.HardModeOutline = hard;
  GameObject& difficultyPlay =
      kit::MakeKitButton(*difficulty.card, "DifficultyPlayBtn", "PLAY", {0, -150}, {340, 100},
                         palette::kPrimary, icons::kIconPlay);
  WireClick(difficultyPlay, ui, "DifficultyLevelPlay");

  // Built by hand instead of with MakePopup because it has no close button: GO is its only way
  // out, and for the same reason it has no entry in the Esc list. The heading follows the same
  // rule, 480 / 2 - 56 = 184.
  GameObject& traffic = Modal(canvas, "TrafficIntensityPanel");
  GameObject& trafficCard = kit::MakeKitPanel(traffic, "Card", {0, 0}, {760, 480});
  kit::MakeLabel(trafficCard, "Heading", "TRAFFIC", {0, 184}, {600, 70}, type::kHeading,
                 palette::kAccent);
  kit::MakeLabel(trafficCard, "IntensityCaption", "DENSITY", {-190, 70}, {300, 70}, type::kBody,
                 palette::kTextMuted);
  kit::MakeLabel(trafficCard, "DirectionCaption", "DRIVING SIDE", {-190, -40}, {300, 70},
                 type::kBody, palette::kTextMuted);
  GameObject& panelIntensity =
      NamedLabelButton(trafficCard, "TrafficIntensityPanelBtn", "TrafficIntensityPanelText",
                       "MEDIUM", {150, 70}, {330, 88}, palette::kSecondary, icons::kIconTraffic);
  // The same operations as in the settings serve this panel. There are thus two labels for each
  // value, and MainUI gets both so that they can agree.
  WireClick(panelIntensity, ui, "TrafficIntesity");
  GameObject& panelDirection = NamedLabelButton(
      trafficCard, "TrafficDirectionPanelBtn", "TrafficDirectionPanelText", "RIGHT HAND",
      {150, -40}, {330, 88}, palette::kSecondary, icons::kIconTraffic);
  WireClick(panelDirection, ui, "TrafficDirection");
  GameObject& go = kit::MakeKitButton(trafficCard, "TrafficGoBtn", "GO", {0, -165}, {300, 96},
                                      palette::kPrimary, icons::kIconPlay);
  WireClick(go, ui, "TrafficPanelGo");
  ui.TrafficIntensityPanel = traffic;
  ui.TrafficIntensityPanelText = panelIntensity.FindChild("TrafficIntensityPanelText");
  ui.TrafficDirectionPanelText = panelDirection.FindChild("TrafficDirectionPanelText");

  // --- Loading, the big-banner panel and its copy of the remove-ads offer -------------------
  GameObject& loading = kit::MakePanel(canvas, "LoadingPanel", palette::kBackdrop, false);
  kit::MakeLogo(loading, {0, 120}, 420);
  kit::MakeWaitingText(loading, "LoadingText", "LOADING...", {0, -90}, {600, 90}, type::kHeading);
  // Shared by two owners: the exit logic further down receives the same panel.
  ui.LoadingPanel = loading;

  GameObject& bb = BuildBBLoadingPanel(canvas);
  ui.BBLoadingPanel = bb;
  // The panel is built elsewhere, so its play button is looked up by name; if there is none, only
  // this wiring is skipped.
  if (GameObject* bbPlay = bb.FindChild("PlayBtn")) {
    WireClick(*bbPlay, ui, "LoadPlayScene");
  }
  GameObject& bbOffer =
      kit::MakeKitPanel(bb, "RemoveAdsOfferBB", {0, 0}, {330, 330}, palette::kPanelDeep);
  Anchored(bbOffer, {0, 0.5F}, {0, 0.5F}, {24, 40});
  GameObject& bbText = kit::MakeLabel(bbOffer, "RemoveAdsRemainingAdsPopupTextBB", "", {0, 50},
                                      {300, 170}, type::kCaption);
  GameObject& bbWatch = kit::MakeKitButton(bbOffer, "WatchBtn", "WATCH AD", {0, -105}, {280, 92},
                                           palette::kAccent, icons::kIconAd);
  // Unlike the offer popups, this button hides nothing: the offer is part of the panel, which
  // stays in place when the ad is requested.
  WireClick(bbWatch, ui, "ShowRewardedAdFor", OpArg{std::string("RemoveAds")});
  ui.RemoveAdsRemainingAdsPopupTextBB = bbText;

  // Each list gathers everything that belongs to one offer, the menu button, its popup and any
  // further entry points, so that MainUI can treat them as one. A new button for an offer has to
  // be added here, or it would be left out.
  ui.RemoveAdsObjects = {removeAdsBtn, removeAds.root, bbOffer};
  ui.UnlockLevelsObjects = {levelsBtn, levels.root, unlockWithAds};
  // The level menus were built before the all-levels popup existed, so their unlock buttons are
  // connected only now. Joining the list lets them disappear together with the other controls of
  // that offer.
  for (GameObject* modeOffer : checkpointModes.unlockAllButtons) {
    WireShow(*modeOffer, *levels.root, true);
    ui.UnlockLevelsObjects.emplace_back(modeOffer);
  }
  ui.DriverObjects = {driverBtn, driver.root};

  // --- Exit confirmation ---------------------------------------------------------------------
  GameObject& exitPanel = Modal(canvas, "ExitPanel");
  // The two big banners show with this panel, one in the middle and one along the top: the
  // question and the choices go round them.
  GameObject& exitCard = kit::MakeKitPanel(exitPanel, "Card", {0, -20}, {1180, 560});
  // The question and YES keep to the left, NO to the right. With centres at -400 and 400, the
  // strip from about -230 to 260 stays free for the banner in the middle.
  kit::MakeLabel(exitCard, "Heading", "EXIT GAME?", {-400, 200}, {340, 70}, type::kHeading,
                 palette::kAccent);
  kit::MakeLabel(exitCard, "Message", "<size=30>DO YOU REALLY\nWANT TO LEAVE?</size>", {-400, 110},
                 {340, 110}, type::kBody);
  GameObject& yes = NamedLabelButton(exitCard, "ExitBtn", "ExitBtnText", "YES 05", {-400, -120},
                                     {280, 110}, palette::kDanger);
  GameObject& no =
      kit::MakeKitButton(exitCard, "NoBtn", "NO", {400, -120}, {280, 110}, palette::kPrimary);

  // Leaving the game has its own component, so the exit button made with the main panel could not
  // be wired until here. The panels and the YES label are handed over because this component, not
  // MainUI, drives them.
  GameObject& exitObject = scene.CreateRoot("ExitGame");
  ExitGame& exit = exitObject.AddComponent<ExitGame>();
  exit.LoadingPanel = loading;
  exit.MainPanel = main;
  exit.ExitPanel = exitPanel;
  exit.ExitBtn = yes;
  exit.ExitBtnText = yes.FindChild("ExitBtnText");
  WireClick(exitGameBtn, exit, "OnExitPanelOpen");
  WireClick(yes, exit, "QuitGame");
  WireClick(no, exit, "DontExitGame");

  // --- Notices and the result of a watched ad ------------------------------------------------
  GameObject* updateClose = nullptr;
  Popup update = MakePopup(canvas, "UpdatePopUp", "UPDATE", {700, 360}, &updateClose);
  kit::MakeLabel(*update.card, "Message", "<size=30>A NEW VERSION OF BRIMVALE\nIS AVAILABLE</size>",
                 {0, -20}, {600, 140}, type::kBody);
  // Added to the hiding that MakePopup wired, so that MainUI also learns that the notice was
  // dismissed.
  WireClick(*updateClose, ui, "CloseUpdatePopUp");
  ui.UpdatePopUp = update.root;

  // No control here closes this panel and it is not in the Esc list, so taking it down is up to
  // MainUI. Its audio source gets no clip at this point.
  GameObject& result = Modal(canvas, "PurchaseWithAdsResultPanel");
  result.AddComponent<AudioSource>();
  GameObject& holder = kit::MakeKitPanel(result, "PurchaseWithAdsResultHolder", {0, 0}, {620, 340},
                                         palette::kPanelDeep);
  ui.PurchaseWithAdsResultPanel = result;
  ui.PurchaseWithAdsResultHolder = holder;
  ui.PurchaseWithAdsTitleText =
      &kit::MakeLabel(holder, "PurchaseWithAdsTitleText", "", {0, 110}, {560, 70}, type::kHeading);
  // This group and the four built from the table below fill the same holder with their text at the
  // same spot. All start hidden, and two shown together would overlap.
  GameObject& counted = Layer(holder, "PurchaseWithAdsRemaingAdsObj", false);
  ui.PurchaseWithAdsRemaingAdsText = &kit::MakeLabel(counted, "PurchaseWithAdsRemaingAdsText", "",
                                                     {0, -30}, {560, 140}, type::kBody);
  ui.PurchaseWithAdsRemaingAdsObj = counted;
  struct Content {
    const char* name;
    const char* text;
    ObjectRef* field;
  };
  // Each row ties a message to the MainUI field that will refer to it. The table holds the fields'
  // addresses, so the loop can fill them without naming each one; a new message needs just a field
  // and a row.
  const Content contents[] = {
      {"PurchaseWithAdsAdFailObj", "<size=30>NO AD COULD BE SHOWN.\nPLEASE TRY AGAIN LATER.</size>",
       &ui.PurchaseWithAdsAdFailObj},
      {"PurchaseWithAdsRemoveAdsObj",
       "<size=30>ENJOY ADS FREE GAMEPLAY\nUNTIL THE GAME IS CLOSED</size>",
       &ui.PurchaseWithAdsRemoveAdsObj},
      {"PurchaseWithAdsLevelUnlockedObj", "<size=30>ALL LEVELS ARE UNLOCKED</size>",
       &ui.PurchaseWithAdsLevelUnlockedObj},
      {"PurchaseWithAdsDriverObj", "<size=30>THE TRUCK DRIVER IS UNLOCKED</size>",
       &ui.PurchaseWithAdsDriverObj},
  };
  for (const Content& c : contents) {
    GameObject& o = Layer(holder, c.name, false);
    kit::MakeLabel(o, "Message", c.text, {0, -30}, {560, 140}, type::kBody);
    *c.field = o;
  }

  // Country flags, steering-wheel skins and the eagle: buttons on the main panel, popups
  // over every panel above.
  const MainCosmetics cosmetics = BuildMainCosmetics(engine, scene, canvas, main, room);

  // The full-screen promotion over everything else of the menu.
  GameObject& promoCanvas = kit::MakeCanvas(scene, "PromotionCanvas", 50);
  // A second canvas with order 50 against 0 keeps the promotion above the menu, whatever is added
  // to the first canvas later.
  CPInterstitialAd& promo = MakeFullScreenPromotion(promoCanvas);
  WireClick(rectBtn, promo, "ShowAd");

  // Esc taps the back control of what is on top, and on the main panel the exit button.
  GameObject& keys = scene.CreateRoot("MenuKeyboard");
  std::vector<ObjectRef>& backButtons = keys.AddComponent<MenuKeyboard>().BackButtons;
  // The order of this list is a priority, from the topmost layer down. With the settings open over
  // the main panel, their close button stands before the exit button, so Esc closes the settings
  // instead of asking to leave. A new popup must be entered before whatever it covers.
  backButtons = {promo.AdCloseBtn.get()};
  backButtons.insert(backButtons.end(), cosmetics.backButtons.begin(), cosmetics.backButtons.end());
  // For the exit question the entry is NO, so Esc there cancels leaving and never confirms it.
  backButtons.insert(backButtons.end(), {settingsClose, removeAds.close, levels.close, driver.close,
                                         updateClose, difficultyClose, &no, &back});
  // Before the exit button: Esc on a level menu goes back to the main panel.
  backButtons.insert(backButtons.end(), checkpointModes.backButtons.begin(),
                     checkpointModes.backButtons.end());
  // Has to stay last: it belongs to the main panel, which lies beneath the popups, and placed
  // earlier it would win over their close buttons.
  backButtons.emplace_back(&exitGameBtn);
}

}  // namespace

// Call this before the menu scene is loaded. The buttons refer to operations by name, so the
// operations are registered first and the scene builder last.
void RegisterMainScene(Engine& engine) {
  RegisterMainUIOperations(engine.operations());
  RegisterExitGameOperations(engine.operations());
  RegisterSelectionLeftRightOperations(engine.operations());
  RegisterMainCosmetics(engine);
  RegisterMainModesOperations(engine.operations());
  // The lambda keeps this pointer and uses it when the scene is built, after this function has
  // returned, so the engine must outlive the registration.
  Engine* e = &engine;
  engine.RegisterScene(startup_scenes::kMain, [e](Scene& scene) { BuildMainScene(*e, scene); });
}

}  // namespace bv
