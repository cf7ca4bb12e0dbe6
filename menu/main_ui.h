#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class LevelsManager;
class OperationRegistry;
struct LevelData;

/// The controller of the menu scene "Main": applies the stored settings when the menu
/// opens, chooses how it opens (first play, back from a level by Home, or straight onto the
/// level card after Next), the settings panel's handlers, the truck showroom, the route
/// level card and the road from it into a level, the three watch-ad offers and the small
/// menu actions (rate, promotion tiles, banners, notices).
///
/// Object fields point at objects carrying what their name says (a label: a Text, an
/// outline: an Outline, the shutter: an Image with an AudioSource). Waits are game seconds.
class MainUI final : public Component {
  BV_COMPONENT(MainUI)

 public:
  /// Count of each watch-ad offer on a first launch (the stored ones come from the store).
  static constexpr int kRemoveAdsAds = 3;
  /// Showroom: seconds a truck is on display, shutter step per frame.
  static constexpr double kDisplaySeconds = 10.0;
  static constexpr float kShutterStep = 0.1F;

  // The three training-mode level menus (objects whose component has UnlockAllLevels).
  ObjectRef _trainingModeHandler;
  ObjectRef _advTrainingModeHandler;
  ObjectRef _parkingModeHandler;
  ObjectRef LevelPlayBtn;
  ObjectRef LevelLockBtn;
  ObjectRef UnlockLevelsWithAdsBtn;
  ObjectRef LeftShiftButton;
  ObjectRef RightShiftButton;
  ObjectRef LevelSelectionPanel;
  ObjectRef MainPanel;
  ObjectRef LoadingPanel;
  ObjectRef BBLoadingPanel;
  ObjectRef SettingsPopUp;
  ObjectRef TrafficIntensityPanel;
  ObjectRef QualityText;
  ObjectRef TrafficIntensityText;
  ObjectRef TrafficIntensityPanelText;
  ObjectRef TrafficDirectionText;
  ObjectRef TrafficDirectionPanelText;
  ObjectRef ShutterImage;
  std::vector<ObjectRef> DisplayTrucks;
  ObjectRef SoundImage;
  std::string SoundOn = "SoundOn";
  std::string SoundOff = "SoundOff";
  ObjectRef DirectionalLight;
  glm::vec4 NoonLightColor{0.62F, 0.64F, 0.68F, 1.0F};
  glm::vec4 MidNightLightColor{0.12F, 0.14F, 0.24F, 1.0F};
  std::string NoonSkyBox = "Noon";
  std::string MidNightSkyBox = "MidNight";
  ObjectRef MidNightAudio;
  std::vector<ObjectRef> TruckLights;
  ObjectRef TimeOfDayImage;
  std::string NoonSprite = "Noon";
  std::string MidNightSprite = "MidNight";
  /// The object carrying the route catalogue's LevelsManager.
  ObjectRef levelsManager;
  ObjectRef LevelNoText;
  ObjectRef LevelTruckText;
  ObjectRef LevelCargoText;
  ObjectRef LevelFromText;
  ObjectRef LevelDestinationText;
  ObjectRef UpdatePopUp;
  ObjectRef LevelSelectionCamera;
  ObjectRef LevelsTrucks;
  ObjectRef HeadphonesPopUp;
  /// Index into DisplayTrucks of the truck on display.
  std::int32_t CurrentDisplayTruck = 0;
  /// 1-based route level on the card.
  std::int32_t LevelShowing = 1;
  /// 1 to 3.
  std::int32_t CurrentQuality = 3;
  ObjectRef CustomAd1Obj;
  ObjectRef CustomAd2Obj;
  ObjectRef CPRectAdBtn;
  ObjectRef CPRectAdObj;
  // Watch-ad offers.
  ObjectRef PurchaseWithAdsResultPanel;
  ObjectRef PurchaseWithAdsResultHolder;
  std::string SuccessClip = "Success";
  std::string FailedClip = "Failure";
  ObjectRef PurchaseWithAdsTitleText;
  ObjectRef PurchaseWithAdsRemaingAdsText;
  ObjectRef PurchaseWithAdsAdFailObj;
  ObjectRef PurchaseWithAdsRemaingAdsObj;
  ObjectRef PurchaseWithAdsRemoveAdsObj;
  ObjectRef PurchaseWithAdsLevelUnlockedObj;
  ObjectRef PurchaseWithAdsDriverObj;
  std::vector<ObjectRef> RemoveAdsObjects;
  ObjectRef RemoveAdsRemainingAdsPopupText;
  ObjectRef RemoveAdsRemainingAdsPopupTextBB;
  std::vector<ObjectRef> UnlockLevelsObjects;
  ObjectRef UnlockLevelsRemainingAdsPopupText;
  ObjectRef UnlockLevelBtnRemainingAdsText;
  std::vector<ObjectRef> DriverObjects;
  ObjectRef DriverRemainingAdsPopupText;
  ObjectRef DifficultyLevelPanel;
  ObjectRef EasyModeOutline;
  ObjectRef HardModeOutline;

  // Settings panel and small actions.
  void SoundOnOff();
  void TimeOfDay();
  void QualitySetting();
  void SettingsOnOff(const std::string& OnOrOff);
  void TrafficIntesity();
  void TrafficDirection();
  void SetDifficultyMode(const std::string& mode);
  void CloseHeadphonesPopUp();
  void CloseUpdatePopUp();
  void RateUs();
  /// 1 or 2; any other number is ignored with a log line.
  void OnCustomAdClicked(int adnumber);
  void ShowBanner(int bannernumber);
  void HideBanner(int bannernumber);

  // Showroom, level card and the road into a level.
  void ChangingDisplayTruck(bool status);
  Task ChangeDisplayTruckCo();
  void PlayBrimvaleMode();
  Task OnBrimvaleModeSelectedCo();
  void BackFromLevelSelection();
  /// Moves the card by `i` levels; a move that would leave the catalogue is ignored with a
  /// log line.
  void ShowLevel(int i);
  void Level();
  void DifficultyLevelPlay();
  void TrafficPanelGo();
  void SelectMode(const std::string& modename);
  void LoadLevelForModes();
  Task LoadingLvl();
  void LoadPlayScene();

  // Watch-ad offers.
  void ShowRewardedAdFor(const std::string& adfor);
  Task RemoveAdsAdResultCo(bool result);
  Task UnlockLevelsAdResultCo(bool result);
  Task DriverAdResultCo(bool result);

  void Awake() override;
  void Start() override;

 private:
  enum class Offer { RemoveAds, AllLevels, Driver };
  void LoadCrossPro();
  void RefreshOffers();
  void ApplyTimeOfDay(bool noon);
  void ApplyQuality(int value);
  void ShowTrafficLabels();
  void ResetPurchaseWithAdsPanel();
  Task OfferResultCo(Offer offer, bool result);
  /// Counts one watched ad of `offer`; false when the new count could not be kept.
  bool CountAd(Offer offer, int& remaining);
  /// Puts an offer's count back to `before`.
  void UncountAd(Offer offer, int before);
  /// False (nothing unlocked for good) when the unlock could not be stored.
  bool Unlock(Offer offer);
  void RefreshOfferLabels(Offer offer, int remaining);
  const std::vector<LevelData>* Levels() const;
  int LevelCount() const;
  LevelsManager* Catalogue() const;
};

/// Texts of the offers and the card (`count` written with at least two digits).
std::string TwoDigits(int count);
std::string RemoveAdsOfferText(int count);
std::string UnlockLevelsOfferText(int count);
std::string UnlockLevelsButtonText(int count);
std::string DriverOfferText(int count);

/// Registers MainUI's bound operations and result sequences.
void RegisterMainUIOperations(OperationRegistry& registry);

}  // namespace bv
