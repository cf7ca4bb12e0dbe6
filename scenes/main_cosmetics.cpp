/*
 * Builds the menu's flag, steering-wheel and eagle offers as object trees and connects them to
 * their managers. Each builder makes a manager on its own scene root, adds a button to the main
 * panel and popups to a shared holder, then stores the created objects in the manager's fields.
 * Clicks reach the managers through operation names, which RegisterMainCosmetics puts in the
 * engine's registry. The showroom must be built first, since its flags and eagles are handed to
 * the managers. The flag and wheel managers share one result message, while the eagle has its own.
 */
#include "scenes/main_cosmetics.h"

#include <string>
#include <utility>

#include "assets/cosmetic_icons.h"
#include "assets/kit_sprites.h"
#include "core/cosmetics_catalogue.h"
#include "menu/eagle_manager.h"
#include "menu/flag_manager.h"
#include "menu/steering_wheel_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/main_showroom.h"
#include "scenes/scene_kit.h"
#include "vehicle/flag_material.h"

namespace bv {
namespace {

namespace palette = kit::palette;
namespace type = kit::type;
namespace icons = assets::kit_sprites;
namespace cosmetic = assets::cosmetic_icons;
using kit::WireClick;

constexpr glm::vec4 kClear{0.0F, 0.0F, 0.0F, 0.0F};
// Partly transparent, so a locked item can still be seen through its shade.
constexpr glm::vec4 kLockShade{0.04F, 0.06F, 0.1F, 0.62F};

// Handles into a popup's object tree; they own nothing. The builders give `root` to a manager as
// the popup, put the contents on `card`, and add `close` to the back buttons as well as wiring it.
struct Popup {
  GameObject* root;
  GameObject* card;
  GameObject* close;
};

/// A popup on a dim layer that keeps pointers off what lies beneath: a rounded card with a
/// heading and a close control at its corner (wired by the caller). `dim` is the layer's
/// alpha: the eagle's offer keeps the showroom behind it in view.
Popup MakePopup(GameObject& parent, std::string name, std::string heading, glm::vec2 at,
                glm::vec2 size, float dim = palette::kScrim.a) {
  GameObject& root = kit::MakePanel(parent, std::move(name), {0.0F, 0.0F, 0.0F, dim}, false);
  GameObject& card = kit::MakeKitPanel(root, "Card", at, size);
  // The 180 units taken off the width keep the heading clear of the close button. On a card 1200
  // wide the heading ends at x = 510, and the 88-unit button centred at 560 begins at 516.
  kit::MakeLabel(card, "Heading", std::move(heading), {0, size.y * 0.5F - 56.0F},
                 {size.x - 180.0F, 70}, type::kHeading, palette::kAccent);
  GameObject& close =
      kit::MakeIconButton(card, "CloseBtn", icons::kIconClose,
                          {size.x * 0.5F - 40.0F, size.y * 0.5F - 40.0F}, 88, palette::kDanger);
  return {&root, &card, &close};
}

/// A result message over everything of its canvas: one rich-text line block on a card.
/// With an `icon`, the picture of what the offer is for heads the card.
GameObject& MakeResultPanel(GameObject& canvas, std::string name, std::string textName,
                            GameObject*& textOut, const std::string& icon = "") {
  GameObject& root = kit::MakePanel(canvas, std::move(name), {0.0F, 0.0F, 0.0F, 0.55F}, false);
  // Makes room for the picture: with an icon the card grows from 380 to 480 high and the text
  // moves down by 50. Without one both terms are zero and the text stays centred.
  const float top = icon.empty() ? 0.0F : 100.0F;
  GameObject& card = kit::MakeKitPanel(root, "Card", {0, 0}, {720, 380 + top}, palette::kPanelDeep);
  if (!icon.empty()) {
    kit::MakeDecor(card, "Icon", {0, 130}, {110, 110}, palette::kAccent, icon);
  }
  // The text object goes back through the reference parameter, so callers may use their pointer
  // only after this function has returned.
  textOut =
      &kit::MakeLabel(card, std::move(textName), "", {0, -0.5F * top}, {660, 320}, type::kBody);
  return root;
}

/// A list entry: its own image shows the item (and takes the tap); child 0 its name below,
/// child 1 the chosen mark (a frame and a check badge), child 2 the lock.
GameObject& MakeEntry(GameObject& list, const std::string& name, const std::string& caption,
                      const std::string& sprite, glm::vec2 size) {
  GameObject& entry = kit::MakeImage(list, name, {0, 0}, size, palette::kText, sprite);
  entry.AddComponent<Button>();
  kit::AddPressFeedback(entry);
  // The order in which the name, the chosen mark and the lock are added fixes their child indexes.
  // Anything inserted before or between them would shift those indexes.
  kit::MakeLabel(entry, "Name", caption, {0, -size.y * 0.5F - 30.0F}, {size.x + 8.0F, 50}, 20,
                 palette::kTextMuted);
  // Adding 18 to the size lets the frame stand 9 units outside the picture on every side.
  GameObject& chosen = kit::MakeDecor(entry, "Chosen", {0, 0}, size + glm::vec2(18.0F),
                                      palette::kAccent, icons::kFrame);
  Image& frame = *chosen.GetComponent<Image>();
  frame.sliceBorder = 16.0F;
  frame.sliceFraction = icons::kPanelSlice;
  kit::MakeDecor(chosen, "Badge", {size.x * 0.5F, size.y * 0.5F}, {40, 40}, palette::kPrimary,
                 cosmetic::kChosenBadge);
  // The mark and the lock below both start hidden. Which entry is chosen or locked is not decided
  // while the list is built.
  chosen.SetActive(false);
  GameObject& lock = kit::MakeDecor(entry, "Lock", {0, 0}, size, kLockShade, "");
  kit::MakeDecor(lock, "Icon", {0, 4}, {44, 44}, palette::kText, icons::kIconLock);
  // Sits in the lower right corner of the entry. On a flag 132 wide its centre is at x = 48, so
  // the 34-unit badge ends at 65, one unit inside the edge.
  kit::MakeDecor(lock, "AdBadge", {size.x * 0.5F - 18.0F, -size.y * 0.5F + 16.0F}, {34, 34},
                 palette::kAccent, icons::kIconAd);
  lock.SetActive(false);
  return entry;
}

/// The line under a list that says how a locked entry opens.
void LockedLegend(GameObject& card, float y, const std::string& text) {
  GameObject& legend = card.AddChild("Legend");
  auto& rect = legend.AddComponent<RectTransform>();
  rect.Place({0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, y});
  rect.sizeDelta = {900, 48};
  // The two icons and the words are centred together; the words' width is estimated from
  // the font size.
  const float words = 0.62F * static_cast<float>(type::kCaption) * static_cast<float>(text.size());
  // The lock, the ad icon and their gaps take 100 units before the words. If the words are
  // estimated at 400, the line is 500 wide and starts at -250: the lock is centred at -230, the ad
  // icon at -182, and the words begin at -150.
  const float left = -0.5F * (100.0F + words);
  kit::MakeDecor(legend, "Lock", {left + 20.0F, 0}, {40, 40}, palette::kTextMuted,
                 icons::kIconLock);
  kit::MakeDecor(legend, "Ad", {left + 68.0F, 0}, {40, 40}, palette::kAccent, icons::kIconAd);
  // Left-aligned in a roomy box, so a wider font than estimated runs on instead of wrapping.
  const float box = words + 160.0F;
  // The label is placed by its centre, so half the box width is added to keep its left edge where
  // the words begin. For words of 400 the box is 560 wide and centred at 130, which puts its left
  // edge at -150.
  GameObject& label = kit::MakeLabel(legend, "Text", text, {left + 100.0F + 0.5F * box, 0},
                                     {box, 44}, type::kCaption, palette::kTextMuted);
  label.GetComponent<Text>()->alignment = TextAnchor::MiddleLeft;
}

/// A grid holder for list entries, centred on the card.
GameObject& MakeList(GameObject& card, glm::vec2 at, glm::vec2 size, glm::vec2 cell,
                     glm::vec2 spacing, int columns) {
  GameObject& list = card.AddChild("List");
  auto& rect = list.AddComponent<RectTransform>();
  rect.Place({0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, at);
  rect.sizeDelta = size;
  // Entries are all created at {0, 0} and rely on this layout to spread them out, so the cell size
  // given here should match the size passed to MakeEntry.
  auto& grid = list.AddComponent<GridLayout>();
  grid.cellSize = cell;
  grid.spacing = spacing;
  grid.columns = columns;
  grid.centerRows = true;
  return list;
}

/// A menu button for one cosmetic: a picture with a caption under it.
GameObject& MakeCosmeticButton(GameObject& main, std::string name, const std::string& caption,
                               float x, glm::vec4 color) {
  // The kit button's own label stays empty, because the caption goes at the foot and the caller
  // adds a picture above it.
  GameObject& b = kit::MakeKitButton(main, std::move(name), "", {0, 0}, {124, 112}, color);
  // Hung from the top centre of the main panel, 20 units below its edge. The three callers pass x
  // = -78, 62 and 202, a step of 140 that leaves 16 units between buttons 124 wide.
  kit::Anchor(b, {0.5F, 1.0F}, {0.5F, 1.0F}, {x, -20.0F});
  kit::MakeLabel(b, "Caption", caption, {0, -32}, {120, 30}, type::kCaption);
  return b;
}

// ---------------------------------------------------------------------------------------------

void BuildFlags(Engine& engine, Scene& scene, GameObject& canvas, GameObject& main,
                const MainShowroom& room, GameObject& resultPanel, GameObject& resultText,
                MainCosmetics& out) {
  // The manager lives on its own root and not inside the popup or the main panel, so hiding either
  // of those does not deactivate it.
  GameObject& managerObject = scene.CreateRoot("FlagManager");
  managerObject.AddComponent<AudioSource>();
  FlagManager& flags = managerObject.AddComponent<FlagManager>();
  // The audio source was added to the manager's own object, so the sound field points back at that
  // object.
  flags.FlagSfx = managerObject;
  flags.Vehicle_Flags = room.Flags;
  flags.FlagMaterial = SharedFlagMaterial(engine);
  flags.RewardedOrNotInfoPanel = resultPanel;
  flags.RewardedOrNotInfoPanelText = resultText;

  GameObject& button = MakeCosmeticButton(main, "CountryBtn", "FLAG", -78.0F, palette::kSecondary);
  // The neutral icon and the country's flag occupy the same spot on the button. The country
  // picture starts hidden and without a sprite, so the button first shows the neutral one; the
  // manager receives both.
  GameObject& neutral =
      kit::MakeDecor(button, "FlagIcon", {0, 14}, {60, 60}, palette::kText, cosmetic::kIconFlag);
  GameObject& country =
      kit::MakeDecor(button, "CountryFlagIcon", {0, 14}, {78, 52}, palette::kText, "");
  country.SetActive(false);
  flags.CountryBtnFlagIcon = {neutral};
  flags.CountryBtnCountryFlagIcon = {country};
  WireClick(button, flags, "FlagPopUpOnOff", OpArg{true});

  const std::span<const CountryFlagInfo> list = CountryFlags();
  // Eight flags a row, each as big as a thumb needs.
  Popup popup = MakePopup(canvas, "FlagPopUp", "COUNTRY FLAGS", {0, -10}, {1200, 560});
  kit::MakeLabel(*popup.card, "Hint",
                 "<size=24>TAP A FLAG TO FLY IT ON YOUR TRUCK, TAP IT AGAIN TO TAKE IT DOWN</size>",
                 {0, 164}, {1000, 40}, type::kCaption, palette::kTextMuted);
  // Eight cells of 132 with seven gaps of 10 need 1126 of the 1140 units. Two rows of 88 with one
  // gap of 62 fill the height of 238 exactly, and that gap leaves room for the names, which reach
  // 55 units below each flag.
  GameObject& grid = MakeList(*popup.card, {0, 1}, {1140, 238}, {132, 88}, {10, 62}, 8);
  LockedLegend(*popup.card, -226, "WATCH ONE VIDEO AD TO UNLOCK A FLAG");
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    const CountryFlagInfo& info = list[static_cast<std::size_t>(i)];
    GameObject& entry = MakeEntry(grid, "Flag" + std::to_string(i), std::string(info.name),
                                  std::string(info.sprite), {132, 88});
    // The tap passes the flag's position in the list. The details are appended below in the same
    // loop, so index i means the same flag in CountryFlags, in the grid and in
    // CountriesFlagDetails.
    WireClick(entry, flags, "SelectFlag", OpArg{i});
    flags.CountriesFlagDetails.push_back(
        {entry, std::string(info.clothTexture), info.scale, info.offset});
  }
  WireClick(*popup.close, flags, "FlagPopUpOnOff", OpArg{false});
  flags.FlagPopUp = popup.root;

  Popup unlock = MakePopup(canvas, "FlagAdPopUp", "UNLOCK FLAG", {0, 0}, {760, 500});
  // The rim is 12 units larger than the picture it holds, which leaves a border 6 units wide all
  // round.
  GameObject& rim = kit::MakeDecor(*unlock.card, "Rim", {0, 52}, {252, 172}, palette::kText, "");
  GameObject& picture =
      kit::MakeDecor(rim, "FlagAdPopUpTitleFlag", {0, 0}, {240, 160}, palette::kText, "");
  kit::MakeLabel(*unlock.card, "Message", "<size=30>WATCH ONE VIDEO AD\nTO FLY THIS FLAG</size>",
                 {0, -92}, {640, 80}, type::kBody);
  GameObject& watch = kit::MakeKitButton(*unlock.card, "WatchBtn", "WATCH AD", {0, -180}, {340, 96},
                                         palette::kAccent, icons::kIconAd);
  WireClick(watch, flags, "UnlockFlag");
  WireClick(*unlock.close, flags, "CloseFlagAdPopUp");
  flags.FlagAdPopUp = unlock.root;
  flags.FlagAdPopUpTitleFlag = picture;
  // The unlock popup opens over the list, so its close control goes in first and Esc can close the
  // upper one before the lower.
  out.backButtons.push_back(unlock.close);
  out.backButtons.push_back(popup.close);
}

void BuildSteeringWheels(Scene& scene, GameObject& canvas, GameObject& main,
                         GameObject& resultPanel, GameObject& resultText, MainCosmetics& out) {
  // Kept on a separate root for the same reason as the flag manager: it must not be switched off
  // along with the popups it controls.
  GameObject& managerObject = scene.CreateRoot("SteeringWheelManager");
  managerObject.AddComponent<AudioSource>();
  SteeringWheelManager& wheels = managerObject.AddComponent<SteeringWheelManager>();
  wheels.SteeringWheelSfx = managerObject;
  wheels.RewardedOrNotInfoPanel = resultPanel;
  wheels.RewardedOrNotInfoPanelText = resultText;

  GameObject& button =
      MakeCosmeticButton(main, "SteeringWheelBtn", "WHEEL", 62.0F, palette::kSecondary);
  wheels.SteeringWheelImage =
      kit::MakeDecor(button, "SteeringWheelImage", {0, 14}, {66, 66}, palette::kText, "");
  WireClick(button, wheels, "SteeringWheelPopUpOnOff", OpArg{true});

  Popup popup = MakePopup(canvas, "SteeringWheelPopup", "STEERING WHEELS", {0, -10}, {1100, 520});
  kit::MakeLabel(*popup.card, "Hint", "<size=24>THE WHEEL YOU STEER WITH ON THE ROAD</size>",
                 {0, 150}, {900, 40}, type::kCaption, palette::kTextMuted);
  // Six cells of 138 with five gaps of 36 need 1008 of the 1040 units. The height of 190 holds one
  // row and leaves 52 units over for the names.
  GameObject& grid = MakeList(*popup.card, {0, -10}, {1040, 190}, {138, 138}, {36, 24}, 6);
  LockedLegend(*popup.card, -210, "WATCH ONE VIDEO AD TO UNLOCK A WHEEL");
  const auto& skins = SteeringWheelSkins();
  for (int i = 0; i < static_cast<int>(skins.size()); ++i) {
    const SteeringWheelSkinInfo& skin = skins[static_cast<std::size_t>(i)];
    // This affects only the caption. The entry is built with the same hidden lock as the others.
    const bool free = i == kFreeSteeringWheelSkin;
    GameObject& entry =
        MakeEntry(grid, "SteeringWheel" + std::to_string(i),
                  free ? std::string(skin.name) + " (FREE)" : std::string(skin.name),
                  std::string(skin.sprite), {138, 138});
    // As with the flags, the index sent by the tap must equal the entry's position in
    // UI_SteeringWheels, so the two lines belong together.
    WireClick(entry, wheels, "SelectSteeringWheel", OpArg{i});
    wheels.UI_SteeringWheels.emplace_back(entry);
  }
  WireClick(*popup.close, wheels, "SteeringWheelPopUpOnOff", OpArg{false});
  wheels.SteeringWheelPopup = popup.root;

  Popup unlock =
      MakePopup(canvas, "SteeringWheelAdPopup", "UNLOCK STEERING WHEEL", {0, 0}, {800, 520});
  GameObject& picture = kit::MakeDecor(*unlock.card, "SteeringWheelAdPopUpTitleIcon", {0, 56},
                                       {190, 190}, palette::kText, "");
  kit::MakeLabel(*unlock.card, "Message",
                 "<size=30>WATCH ONE VIDEO AD\nTO STEER WITH THIS WHEEL</size>", {0, -100},
                 {680, 80}, type::kBody);
  GameObject& watch = kit::MakeKitButton(*unlock.card, "WatchBtn", "WATCH AD", {0, -190}, {340, 96},
                                         palette::kAccent, icons::kIconAd);
  WireClick(watch, wheels, "UnlockSteeringWheel");
  WireClick(*unlock.close, wheels, "CloseSteeringWheelAdPopUp");
  wheels.SteeringWheelAdPopup = unlock.root;
  wheels.SteeringWheelAdPopUpTitleIcon = picture;
  // Upper popup first, then the list beneath it.
  out.backButtons.push_back(unlock.close);
  out.backButtons.push_back(popup.close);
}

void BuildEagleOffer(Scene& scene, GameObject& canvas, GameObject& main, const MainShowroom& room,
                     MainCosmetics& out) {
  GameObject& managerObject = scene.CreateRoot("EagleManager");
  managerObject.AddComponent<AudioSource>();
  EagleManager& eagle = managerObject.AddComponent<EagleManager>();
  eagle.EagleSfx = managerObject;
  eagle.Eagles = room.Eagles;

  GameObject& button = MakeCosmeticButton(main, "EagleBtn", "EAGLE", 202.0F, palette::kAccent);
  kit::MakeDecor(button, "Icon", {0, 14}, {68, 68}, palette::kText, cosmetic::kIconEagle);
  kit::MakeDecor(button, "AdBadge", {50, 44}, {34, 34}, palette::kText, icons::kIconAd);
  WireClick(button, eagle, "EaglePopUpOnOff", OpArg{true});
  // The manager gets the main panel's button as well as the popup, so it can reach the offer's
  // entry point.
  eagle.EagleBtn = button;

  // The card sits at the side over the mode buttons, on a light dim: the eagle flying over the
  // truck on the turntable is the offer's picture.
  Popup popup = MakePopup(canvas, "EaglePopUp", "EAGLE", {0, 0}, {540, 560}, 0.25F);
  // Pinned to the middle of the right edge, 28 units in and 10 down, in place of the centred
  // position MakePopup gave it.
  kit::Anchor(*popup.card, {1.0F, 0.5F}, {1.0F, 0.5F}, {-28, -10});
  kit::MakeDecor(*popup.card, "Picture", {0, 130}, {120, 120}, palette::kAccent,
                 cosmetic::kIconEagle);
  eagle.EagleRemainingAdsText =
      kit::MakeLabel(*popup.card, "EagleRemainingAdsText", "", {0, -28}, {500, 150}, 24);
  GameObject& watch = kit::MakeKitButton(*popup.card, "WatchBtn", "WATCH AD", {0, -196}, {340, 96},
                                         palette::kAccent, icons::kIconAd);
  WireClick(watch, eagle, "AdForEagle");
  WireClick(*popup.close, eagle, "EaglePopUpOnOff", OpArg{false});
  eagle.EaglePopUp = popup.root;

  GameObject* text = nullptr;
  // This offer has its own result panel. It is made after the popup in the same holder, so it
  // draws over it.
  eagle.EagleAdRewardedOrNotPanel =
      MakeResultPanel(canvas, "EagleAdRewardedOrNotPanel", "EagleAdRewardedOrNotPanelText", text,
                      cosmetic::kIconEagle);
  // `text` is null until MakeResultPanel has filled it, so this assignment has to follow that
  // call.
  eagle.EagleAdRewardedOrNotPanelText = text;
  out.backButtons.push_back(popup.close);
}

}  // namespace

MainCosmetics BuildMainCosmetics(Engine& engine, Scene& scene, GameObject& canvas,
                                 GameObject& mainPanel, const MainShowroom& room) {
  MainCosmetics out;
  // The two list popups share one result message; it is made last so it draws over them.
  GameObject& lists = canvas.AddChild("CosmeticPopups");
  auto& rect = lists.AddComponent<RectTransform>();
  // Anchors at opposite corners together with a zero sizeDelta stretch the holder over the whole
  // canvas, so popups inside it are laid out as if they were on the canvas itself.
  rect.Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
  rect.sizeDelta = {0, 0};
  GameObject* resultText = nullptr;
  // The holder was added to the canvas before this panel. Popups put into the holder later
  // therefore still draw beneath the message, although they are created after it.
  GameObject& result =
      MakeResultPanel(canvas, "RewardedOrNotInfoPanel", "RewardedOrNotInfoPanelText", resultText);
  // The builders take the text by reference, which is why the result panel has to be made before
  // them.
  BuildFlags(engine, scene, lists, mainPanel, room, result, *resultText, out);
  BuildSteeringWheels(scene, lists, mainPanel, result, *resultText, out);
  BuildEagleOffer(scene, lists, mainPanel, room, out);
  return out;
}

// The builders above refer to operations and sprites by name only; these calls supply what those
// names stand for.
void RegisterMainCosmetics(Engine& engine) {
  RegisterFlagManagerOperations(engine.operations());
  RegisterSteeringWheelManagerOperations(engine.operations());
  RegisterEagleManagerOperations(engine.operations());
  assets::RegisterCosmeticIcons(engine);
}

}  // namespace bv
