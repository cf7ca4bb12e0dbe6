#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class OperationRegistry;

/// What the two mode unlocks share: a mode button group with a usable and a locked button,
/// the "new" highlight until the usable button is pressed once, and the result panel of the
/// rewarded ad that opens the mode for good. State lives in the settings store as "Yes"/"No".
///
/// Object fields: the two buttons carry a Button, `SfxAudioSource` an AudioSource,
/// `UnlockedOrNotPanelText` a Text; the clips are audio clip names.
class ModeUnlockButtons : public Component {
 public:
  /// Seconds (real) the result panel stays up.
  static constexpr double kResultSeconds = 3.0;

  bool IsModeUnlockedByDefault = true;
  ObjectRef MyUnlockedObj;
  ObjectRef MyLockedObj;
  ObjectRef NewModeHighlighter;
  ObjectRef SfxAudioSource;
  std::string UnlockedSfx = "Success";
  std::string ErrorSfx = "Failure";
  ObjectRef UnlockedOrNotPanel;
  ObjectRef UnlockedOrNotPanelText;

  /// Stores the highlight as dismissed and removes it from every group of the mode (the
  /// usable button's click).
  void OnModeClicked();

 protected:
  /// The button swap and the highlight, from the stored flags; the operation
  /// `requestOperation` (asking for the ad) becomes the locked button's click.
  void SetUpButtons(const char* requestOperation);
  /// Shows the usable button in place of the locked one.
  void ShowUnlocked();
  /// The result of the ad: the message and sound for kResultSeconds; on success the mode is
  /// stored as unlocked and every group of the mode swaps its buttons.
  Task ShowResultCo(bool result, std::string successText);

  virtual std::string UnlockedKey() const = 0;
  virtual std::string ClickedKey() const = 0;
  /// The live groups that share this one's keys, this one among them.
  virtual std::vector<ModeUnlockButtons*> Groups() = 0;
  /// Adds a click action to the button of `object` (an operation of this type by name,
  /// called only while this component lives).
  void AddClick(const ObjectRef& object, const char* operation);
};

/// A mode button group named by `ModeName`, which forms its keys ("Is" + ModeName +
/// "Unlocked" / "Clicked" / "Announced") and is the reward key of its ad. Shows
/// `NewModeAnnouncement` on the first menu only.
///
/// Several groups may carry one mode name (two buttons opened by one ad): a result is taken
/// by every group whose name equals the reward key, and by no other.
class UnlockMode final : public ModeUnlockButtons {
  BV_COMPONENT(UnlockMode)

 public:
  static constexpr const char* kResultSequence = "UnlockModeAdResultCo";

  std::string ModeName = "Enter Mode Name";
  ObjectRef NewModeAnnouncement;

  /// The locked button's click: asks for the rewarded ad of ModeName, special unit first.
  void UnlockThisMode();
  /// Started by the reward dispatch with the ad's outcome (waits are real seconds).
  Task UnlockModeAdResultCo(bool result);

  void Awake() override;

 protected:
  std::string UnlockedKey() const override;
  std::string ClickedKey() const override;
  std::vector<ModeUnlockButtons*> Groups() override;

 private:
  std::string AnnouncedKey() const;
};

/// The training mode's button group: fixed keys "IsTrainingModeUnlocked" /
/// "IsTrainingModeClicked", reward key "UnlockTrainingMode", no announcement.
class UnlockTrainingMode final : public ModeUnlockButtons {
  BV_COMPONENT(UnlockTrainingMode)

 public:
  static constexpr const char* kRewardKey = "UnlockTrainingMode";

  /// The locked button's click: asks for the rewarded ad, special unit first.
  void OnUnlockTrainingModeClicked();
  /// Started by the reward dispatch with the ad's outcome (waits are real seconds).
  Task UnlockTrainingModeAdResultCo(bool result);

  void Awake() override;

 protected:
  std::string UnlockedKey() const override;
  std::string ClickedKey() const override;
  std::vector<ModeUnlockButtons*> Groups() override { return {this}; }
};

/// Result messages of the unlocks (rich text).
std::string UnlockModeSuccessText();
std::string UnlockTrainingModeSuccessText();
std::string UnlockModeErrorText();

void RegisterUnlockModeOperations(OperationRegistry& registry);

}  // namespace bv
