/*
 * Builds the menu's training, advanced training and parking modes: a button group for each on the
 * main panel and a level menu for each on the canvas. BuildMainModes reads the checkpoint levels
 * once, makes the three menus, then the shared result panel and the announcement, and last the
 * button groups that open the menus. Tapping a usable mode button selects the mode and swaps the
 * main panel for its level menu; tapping a level tile passes the number to that menu and asks
 * MainUI to load it. The unlock component on each group holds both the usable and the locked
 * button. If the levels cannot be read, the menus are still built, with a message in place of
 * tiles.
 */
#include "scenes/main_modes.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "assets/kit_sprites.h"
#include "core/game_config.h"
#include "menu/main_ui.h"
#include "menu/pulse.h"
#include "menu/unlock_mode.h"
#include "modes/mode_keys.h"
#include "modes/mode_level_menu.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/checkpoint_levels.h"
#include "scenes/scene_kit.h"

namespace bv {
namespace {

namespace palette = kit::palette;
namespace type = kit::type;
namespace icons = assets::kit_sprites;
using kit::WireClick;
using kit::WireShow;

/// The reward key that opens advanced training and parking together.
constexpr const char* kAdvTrainingAndParking = "AdvTrainingAndParkingMode";

/// Mode buttons on the main panel: right-aligned under the route button.
constexpr glm::vec2 kModeButtonSize{400, 92};
constexpr float kModeButtonTop = 46.0F;
// Rows are centred at y = 46, -60 and -166. Buttons 92 high on a step of 106 leave 14 units
// between them.
constexpr float kModeButtonStep = 106.0F;

// The names and texts of one mode. `mode` is the key used both to find the levels and as the
// argument of SelectMode; `group`, `button`, `locked` and `panel` become object names; `label` and
// `heading` are shown to the player.
struct ModeLook {
  const char* mode;
  const char* group;
  const char* button;
  const char* locked;
  const char* label;
  const char* heading;
  const char* panel;
};

// The order matters. BuildMainModes pairs these entries by index with the handler types and the
// menus, gives the first one a different unlock class, and stacks the buttons from top to bottom
// in this order.
constexpr ModeLook kModes[] = {
    {"trainingmode", "TrainingModeGroup", "TrainingModeBtn", "TrainingModeLockedBtn",
     "TRUCK TRAINING", "TRUCK DRIVING TRAINING", "TrainingModeHandler"},
    {"advtrainingmode", "AdvTrainingModeGroup", "AdvTrainingModeBtn", "AdvTrainingModeLockedBtn",
     "ADVANCED TRAINING", "ADVANCED TRAINING", "AdvTrainingModeHandler"},
    {"parkingmode", "ParkingModeGroup", "ParkingModeBtn", "ParkingModeLockedBtn", "PARKING",
     "PARALLEL PARKING", "ParkingModeHandler"},
};

// Stops the images of an object and all its descendants from taking pointers, so decoration lying
// over a button does not swallow its taps. It reaches only children that exist at the time of the
// call, so call it once the tree is complete.
void NoPointer(GameObject& o) {
  if (Image* image = o.GetComponent<Image>()) {
    image->raycastTarget = false;
  }
  for (const auto& child : o.children()) {
    NoPointer(*child);
  }
}

/// A label with the dark rim the kit puts behind light text on busy backgrounds.
GameObject& RimmedLabel(GameObject& parent, std::string name, std::string text, glm::vec2 at,
                        glm::vec2 size, int fontSize, glm::vec4 color = palette::kText) {
  GameObject& o =
      kit::MakeLabel(parent, std::move(name), std::move(text), at, size, fontSize, color);
  Outline& rim = o.AddComponent<Outline>();
  rim.effectColor = palette::kTextOutline;
  rim.effectDistance = {2.0F, -2.0F};
  return o;
}

/// A transparent holder the size of its content, anchored on its parent.
GameObject& Holder(GameObject& parent, std::string name, glm::vec2 size, bool active) {
  GameObject& o = parent.AddChild(std::move(name));
  auto& rect = o.AddComponent<RectTransform>();
  rect.sizeDelta = size;
  o.SetActive(active);
  return o;
}

GameObject& Sliced(GameObject& parent, std::string name, glm::vec2 at, glm::vec2 size,
                   glm::vec4 color, const char* sprite, float border, float fraction) {
  GameObject& o = kit::MakeImage(parent, std::move(name), at, size, color, sprite);
  Image* image = o.GetComponent<Image>();
  image->sliceBorder = border;
  image->sliceFraction = fraction;
  return o;
}

/// A small rounded tag ("NEW", "AD") that takes no pointers.
GameObject& Tag(GameObject& parent, std::string name, const std::string& text, glm::vec2 at,
                glm::vec2 size, glm::vec4 color, std::string icon = "") {
  // The corner border is limited to half the tag's height before scaling, so that opposite corners
  // cannot meet on a low tag. At a height of 40 it is at most 12 units.
  GameObject& tag =
      Sliced(parent, std::move(name), at, size, color, icons::kButton,
             std::min(kit::metrics::kButtonBorder, 0.5F * size.y) * 0.6F, icons::kButtonSlice);
  float textX = 0.0F;
  if (!icon.empty()) {
    // The icon goes at the left end and the text moves right to balance it. For a tag of 112 by 40
    // the icon is 24.8 units wide and centred at x = -33.6, and the text shifts by 16.4.
    const float iconSize = size.y * 0.62F;
    kit::MakeImage(tag, "Icon", {-0.5F * size.x + 0.5F * iconSize + 10.0F, 2.0F},
                   {iconSize, iconSize}, palette::kText, std::move(icon));
    textX = 0.5F * iconSize + 4.0F;
  }
  RimmedLabel(tag, "Text", "<b>" + text + "</b>", {textX, 2.0F}, {size.x - 8.0F, size.y},
              static_cast<int>(size.y * 0.55F));
  // Called last, when the icon and the text have been added.
  NoPointer(tag);
  return tag;
}

// --- Mode buttons on the main panel --------------------------------------------------------

struct ModeGroup {
  // The parent of the other three objects. It carries the unlock component, so it stays active
  // while the buttons inside it are switched.
  GameObject* group;
  GameObject* usable;
  GameObject* locked;
  GameObject* highlighter;
};

ModeGroup MakeModeGroup(GameObject& mainPanel, const ModeLook& look, int row, bool withBadge) {
  // Both buttons are made at the same place and size inside this holder, so exchanging one for the
  // other does not move anything on the panel.
  GameObject& group = Holder(mainPanel, look.group, kModeButtonSize, true);
  kit::Anchor(group, {1, 0.5F}, {1, 0.5F},
              {-28, kModeButtonTop - kModeButtonStep * static_cast<float>(row)});

  GameObject& usable = kit::MakeKitButton(group, look.button, look.label, {0, 0}, kModeButtonSize,
                                          palette::kSecondary, icons::kIconSteering);
  // The label is looked up by the child name the kit gives it, so renaming that child in the kit
  // would break this line and the similar ones below.
  usable.FindChild("Text")->GetComponent<Text>()->fontSize = 28;

  // The locked look: grey, a padlock, and the ad that opens it.
  GameObject& locked = kit::MakeKitButton(group, look.locked, look.label, {0, 0}, kModeButtonSize,
                                          palette::kDisabled, icons::kIconLock);
  locked.FindChild("Text")->GetComponent<Text>()->fontSize = 28;
  if (withBadge) {
    Tag(locked, "AdTag", "FREE", {146, 40}, {112, 40}, palette::kAccent, icons::kIconAd);
  }
  // Until the unlock says otherwise the locked button stands in front.
  usable.SetActive(false);

  GameObject& highlighter =
      Tag(group, "NewModeHighlighter", "NEW", {-168, 40}, {92, 40}, palette::kDanger);
  highlighter.AddComponent<Pulse>().amount = 0.1F;
  return {&group, &usable, &locked, &highlighter};
}

// --- Level menus ---------------------------------------------------------------------------

std::string Upper(std::string text) {
  for (char& c : text) {
    // std::toupper is undefined for negative values, and a plain char may be negative for bytes
    // outside ASCII, hence the cast to unsigned char first.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

struct Grid {
  int columns;
  glm::vec2 tile;
  float gap;
};

/// Tiles for `count` levels inside an area of `area` canvas units: one row up to five, two
/// up to ten, then three.
Grid GridFor(int count, glm::vec2 area) {
  // Row count by number of levels: 5 gives one row, 6 and 10 give two, 11 gives three.
  const int rows = count <= 5 ? 1 : (count <= 10 ? 2 : 3);
  // Division rounded up, so that every level finds a place: 7 levels in 2 rows need 4 columns. The
  // lower limit of 1 keeps a count of zero from causing a division by zero below.
  const int columns = std::max(1, (count + rows - 1) / rows);
  const float gap = 26.0F;
  const float w = (area.x - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const float h = (area.y - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows);
  // The caps stop tiles from growing too large when there are few levels. For 7 levels in an area
  // of 1090 by 410 the shares are 253 by 192, which become 236 by 184.
  return {columns, {std::min(w, 236.0F), std::min(h, 184.0F)}, gap};
}

// Makes one level button carrying all three state layers: completed, current and locked. Only the
// locked layer starts active, so a tile looks closed until its menu says otherwise. The layers lie
// over the button but take no pointers, so a tap still reaches the tile.
GameObject& MakeLevelTile(GameObject& parent, int level, const std::string& title, glm::vec2 at,
                          glm::vec2 size) {
  // Pads to two digits, so level 7 reads "07" and its object is named "Level07", while 12 stays
  // "12".
  const std::string number = (level < 10 ? "0" : "") + std::to_string(level);
  GameObject& tile =
      kit::MakeKitButton(parent, "Level" + number, "", at, size, palette::kSecondary);
  kit::MakeLabel(tile, "LevelCaption", "LEVEL", {0, size.y * 0.5F - 22.0F}, {size.x - 20.0F, 30},
                 type::kCaption, palette::kTextMuted);
  RimmedLabel(tile, "LevelNumberText", "<b>" + number + "</b>", {0, 12}, {size.x - 20.0F, 70},
              type::kTitle);
  RimmedLabel(tile, "LevelTitleText", Upper(title), {0, -size.y * 0.5F + 46.0F},
              {size.x - 24.0F, 48}, 18);

  // Completed: a green seal with a tick at the top right corner.
  GameObject& done = Holder(tile, "levelcompleted", size, false);
  GameObject& seal = kit::MakeImage(done, "Seal", {size.x * 0.5F - 24.0F, size.y * 0.5F - 24.0F},
                                    {56, 56}, palette::kPrimary, icons::kButtonRound);
  kit::MakeImage(seal, "Icon", {0, 2}, {32, 32}, palette::kText, icons::kIconCheck);
  NoPointer(done);

  // The level to play next: an amber frame round the tile and a play ribbon at its foot.
  GameObject& current = Holder(tile, "currentlevel", size, false);
  // The frame is 16 units larger than the tile, 8 on each side, and its corner border grows by the
  // same 8 so that it follows the tile's rounding.
  Sliced(current, "Frame", {0, 0}, size + glm::vec2(16.0F), palette::kAccent, icons::kFrame,
         kit::metrics::kButtonBorder + 8.0F, icons::kPanelSlice);
  Tag(current, "PlayTag", "PLAY", {0, -size.y * 0.5F}, {132, 44}, palette::kAccent,
      icons::kIconPlay)
      .AddComponent<Pulse>();
  NoPointer(current);

  // Locked: the tile dimmed, a padlock seal where the tick of a completed level goes.
  GameObject& locked = Holder(tile, "LevelLocked", size, true);
  // The shade is 3 units smaller than the tile on each side, which leaves the button's rim visible
  // around it.
  Sliced(locked, "Shade", {0, 2}, size - glm::vec2(6.0F), {0.04F, 0.06F, 0.1F, 0.6F},
         icons::kButton, kit::metrics::kButtonBorder, icons::kButtonSlice);
  GameObject& padlock =
      kit::MakeImage(locked, "Seal", {size.x * 0.5F - 24.0F, size.y * 0.5F - 24.0F}, {56, 56},
                     palette::kDisabled, icons::kButtonRound);
  kit::MakeImage(padlock, "Icon", {0, 2}, {30, 30}, palette::kText, icons::kIconLock);
  NoPointer(locked);
  return tile;
}

struct LevelMenu {
  GameObject* panel;
  GameObject* back;
  GameObject* unlockAll;
  ModeLevelMenu* menu;
};

// Builds one mode's level menu, with `Handler` as the component on its panel; its pointer must
// convert to ModeLevelMenu*. `levels` may be null or empty: the panel, its back button and the
// all-levels button are still made, so the player can open the menu and leave it again. The levels
// are read only during this call.
template <typename Handler>
LevelMenu MakeLevelMenu(GameObject& canvas, GameObject& mainPanel, MainUI& ui, const ModeLook& look,
                        const std::vector<CheckpointLevel>* levels) {
  GameObject& panel = kit::MakePanel(canvas, look.panel, {0.02F, 0.04F, 0.08F, 0.7F}, false);
  Handler& menu = panel.AddComponent<Handler>();

  GameObject& back =
      kit::MakeIconButton(panel, "ModeBackBtn", icons::kIconBack, {0, 0}, 92, palette::kSecondary);
  kit::Anchor(back, {0, 1}, {0, 1}, {24, -22});
  // Going back takes two actions on one click: this panel is hidden and the main panel shown. A
  // tap on the usable mode button does the reverse.
  WireShow(back, panel, false);
  WireShow(back, mainPanel, true);

  GameObject& heading =
      RimmedLabel(panel, "ModeHeading", std::string("<b>") + look.heading + "</b>", {0, 0},
                  {760, 70}, type::kHeading, palette::kAccent);
  kit::Anchor(heading, {0.5F, 1}, {0.5F, 1}, {0, -26});
  GameObject& caption = RimmedLabel(panel, "ModeCaption", "CHOOSE A LEVEL", {0, 0}, {600, 40},
                                    type::kCaption, palette::kTextMuted);
  kit::Anchor(caption, {0.5F, 1}, {0.5F, 1}, {0, -94});

  const glm::vec2 cardSize{1180, 480};
  GameObject& card = kit::MakeKitPanel(panel, "Levels", {0, -30}, cardSize, palette::kPanel);
  const int count = levels != nullptr ? static_cast<int>(levels->size()) : 0;
  if (count == 0) {
    kit::MakeLabel(card, "NoLevelsText",
                   "<size=30>THE LEVELS OF THIS MODE\nCOULD NOT BE LOADED</size>", {0, 0},
                   {900, 160}, type::kBody);
  }
  // The card is 1180 by 480, and the margins leave 1090 by 410 for tiles. With no levels a grid
  // for one is still worked out, but the loop below does not run.
  const Grid grid = GridFor(std::max(count, 1), cardSize - glm::vec2(90.0F, 70.0F));
  const int rows = (count + grid.columns - 1) / std::max(grid.columns, 1);
  for (int i = 0; i < count; ++i) {
    const int row = i / grid.columns;
    // The last row may be short, so each row is centred on its own tile count. With 7 levels in 4
    // columns the step is 262: the first row lies at x = -393, -131, 131 and 393, and the second
    // at -262, 0 and 262.
    const int inRow = std::min(grid.columns, count - row * grid.columns);
    const int column = i % grid.columns;
    const float x = (static_cast<float>(column) - 0.5F * static_cast<float>(inRow - 1)) *
                    (grid.tile.x + grid.gap);
    // Rows are centred on the card from the top down. Two rows of tiles 184 high with a gap of 26
    // lie at y = 105 and -105.
    const float y =
        (0.5F * static_cast<float>(rows - 1) - static_cast<float>(row)) * (grid.tile.y + grid.gap);
    GameObject& tile =
        MakeLevelTile(card, i + 1, (*levels)[static_cast<std::size_t>(i)].title, {x, y}, grid.tile);
    // Opened by the menu's first paint.
    tile.GetComponent<Button>()->interactable = false;
    // Levels are numbered from 1 while the vector starts at 0. The menu receives the number before
    // MainUI is asked to load, so keep these two clicks in this order.
    WireClick(tile, menu, "PlayLevelNumber", OpArg{i + 1});
    WireClick(tile, ui, "LoadLevelForModes");
    // Appended in level order, so level n is at index n - 1.
    menu.MyLevels.emplace_back(tile);
  }

  // The all-levels offer of the menu at hand where the locks are, opposite the back button.
  GameObject& unlockAll = kit::MakeKitButton(panel, "UnlockAllModeLevelsBtn", "ALL LEVELS", {0, 0},
                                             {240, 92}, palette::kAccent, icons::kIconAd);
  unlockAll.FindChild("Text")->GetComponent<Text>()->fontSize = 26;
  kit::Anchor(unlockAll, {1, 1}, {1, 1}, {-24, -22});
  // The all-levels button has no click action yet. It goes back to the caller, which passes it on
  // in MainModes::unlockAllButtons.
  return {&panel, &back, &unlockAll, &menu};
}

// --- The result of the unlock and the announcement -----------------------------------------

struct ResultPanel {
  GameObject* panel;
  GameObject* text;
};

ResultPanel MakeResultPanel(GameObject& canvas) {
  GameObject& panel = kit::MakePanel(canvas, "UnlockedOrNotPanel", palette::kScrim, false);
  // The unlocks receive this panel as their SfxAudioSource, so the audio source has to be on it.
  panel.AddComponent<AudioSource>();
  GameObject& card = kit::MakeKitPanel(panel, "Card", {0, 0}, {720, 330}, palette::kPanelDeep);
  // A medal on the card's top edge: the modes' steering wheel.
  GameObject& medal =
      kit::MakeImage(card, "Medal", {0, 165}, {104, 104}, palette::kAccent, icons::kButtonRound);
  kit::MakeImage(medal, "Icon", {0, 3}, {58, 58}, palette::kText, icons::kIconSteering);
  NoPointer(medal);
  GameObject& text =
      RimmedLabel(card, "UnlockedOrNotPanelText", "", {0, -10}, {640, 250}, type::kHeading);
  return {&panel, &text};
}

GameObject& MakeAnnouncement(GameObject& mainPanel) {
  GameObject& card =
      kit::MakeKitPanel(mainPanel, "NewModeAnnouncement", {0, 0}, {390, 110}, palette::kPanelDeep);
  // Below the flag, wheel and eagle buttons, between the logo and the route button.
  kit::Anchor(card, {0.5F, 1}, {0.5F, 1}, {15, -140});
  RimmedLabel(card, "Title", "<b>NEW MODES!</b>", {-44, 28}, {290, 40}, 30, palette::kAccent);
  kit::MakeLabel(card, "Message", "<size=18>ADVANCED TRAINING\n& PARKING</size>", {-44, -18},
                 {290, 50}, type::kCaption);
  // Wired below to hide the card; choosing any of the modes hides it too.
  GameObject& close = kit::MakeIconButton(card, "CloseAnnouncementBtn", icons::kIconClose, {147, 0},
                                          88, palette::kDanger);
  WireShow(close, card, false);
  card.SetActive(false);
  return card;
}

template <typename Unlock>
Unlock& AddUnlock(const ModeGroup& g, const ResultPanel& result) {
  // Added to the group and not to one of its buttons, since a component on a button would be
  // deactivated when that button is hidden.
  Unlock& unlock = g.group->AddComponent<Unlock>();
  unlock.MyUnlockedObj = g.usable;
  unlock.MyLockedObj = g.locked;
  unlock.NewModeHighlighter = g.highlighter;
  // One result panel serves all three unlocks, both as the message they show and as the source of
  // their sound.
  unlock.SfxAudioSource = result.panel;
  unlock.UnlockedOrNotPanel = result.panel;
  unlock.UnlockedOrNotPanelText = result.text;
  return unlock;
}

// Gives no value when the configuration service is missing or the levels cannot be loaded. Both
// cases are logged, and the menus are then built without tiles.
std::optional<CheckpointLevels> ReadLevels(Engine& engine) {
  const GameConfig* config = engine.GetService<GameConfig>();
  if (config == nullptr) {
    LogError("scenes", "no configured content folder: the mode menus have no levels");
    return std::nullopt;
  }
  std::string error;
  std::optional<CheckpointLevels> levels = LoadCheckpointLevels(config->contentDir(), error);
  if (!levels) {
    LogError("scenes", "mode menus: " + error);
  }
  return levels;
}

}  // namespace

MainModes BuildMainModes(Engine& engine, GameObject& canvas, GameObject& mainPanel, MainUI& ui) {
  const std::optional<CheckpointLevels> levels = ReadLevels(engine);
  // Hands out pointers into the local `levels`, or null when none were loaded. They are valid only
  // until this function returns, so nothing built here may keep them.
  auto levelsOf = [&levels](const char* mode) { return levels ? levels->ForMode(mode) : nullptr; };

  MainModes built;
  const LevelMenu training = MakeLevelMenu<TrainingModeHandler>(canvas, mainPanel, ui, kModes[0],
                                                                levelsOf(kModes[0].mode));
  const LevelMenu advanced = MakeLevelMenu<AdvTrainingModeHandler>(canvas, mainPanel, ui, kModes[1],
                                                                   levelsOf(kModes[1].mode));
  const LevelMenu parking =
      MakeLevelMenu<ParkingModeHandler>(canvas, mainPanel, ui, kModes[2], levelsOf(kModes[2].mode));
  ui._trainingModeHandler = training.panel;
  ui._advTrainingModeHandler = advanced.panel;
  ui._parkingModeHandler = parking.panel;

  // Made after the three level menus on the same canvas, so the message draws over whichever menu
  // is open.
  const ResultPanel result = MakeResultPanel(canvas);
  GameObject& announcement = MakeAnnouncement(mainPanel);

  // Must follow the order of kModes, because the loop uses one index for both.
  const LevelMenu* menus[] = {&training, &advanced, &parking};
  for (int i = 0; i < 3; ++i) {
    const ModeLook& look = kModes[i];
    const ModeGroup g = MakeModeGroup(mainPanel, look, i, i > 0);
    // One tap does four things: it selects the mode, hides the main panel, opens the mode's level
    // menu and dismisses the announcement.
    WireClick(*g.usable, ui, "SelectMode", OpArg{std::string(look.mode)});
    WireShow(*g.usable, mainPanel, false);
    WireShow(*g.usable, *menus[i]->panel, true);
    WireShow(*g.usable, announcement, false);
    if (i == 0) {
      // Training uses its own unlock class and sets none of the reward fields given to the other
      // two modes.
      AddUnlock<UnlockTrainingMode>(g, result);
    } else {
      UnlockMode& unlock = AddUnlock<UnlockMode>(g, result);
      unlock.ModeName = kAdvTrainingAndParking;
      unlock.IsModeUnlockedByDefault = false;
      // One announcement speaks for both modes.
      if (i == 1) {
        unlock.NewModeAnnouncement = announcement;
      }
    }
    // Both lists are filled in kModes order, so the same index refers to the same mode in each.
    built.backButtons.push_back(menus[i]->back);
    built.unlockAllButtons.push_back(menus[i]->unlockAll);
  }
  return built;
}

// Clicks are wired by operation name, so the operations of the unlocks and the level menus must be
// in the registry for those names to resolve.
void RegisterMainModesOperations(OperationRegistry& registry) {
  RegisterUnlockModeOperations(registry);
  RegisterModeLevelMenuOperations(registry);
}

}  // namespace bv
