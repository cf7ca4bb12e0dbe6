/*
 * Runs the game's ads from one component that outlives scene changes. ApplyConfig supplies the
 * unit ids, so it must come before InitializeAdSdk, whose callback starts the first loads. Load
 * answers arrive in OnUnitLoaded, which fills the unit's slot and attaches the close and failure
 * handlers, or schedules a retry. Interstitial callers wait on IsMoveOn, which AfterAd sets on the
 * way out; rewarded requests report through RewardedVideoAdResult to the component that
 * RewardedAdFor selects. The settings store holds the play-time count and the offline and
 * remove-ads texts, which are compared with "No".
 */
#include "ads/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "ads/ads_config_keys.h"
#include "ads/ads_platform.h"
#include "ads/ads_settings_keys.h"
#include "ads/auto_ad.h"
#include "ads/reward_dispatch.h"
#include "core/ad_telemetry.h"
#include "core/game_config.h"
#include "core/settings_keys.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/settings/settings_store.h"

namespace bv {

namespace {

constexpr const char* kInterKey = "InterAdCrash";
constexpr const char* kRewardKey = "AdCrash";
constexpr double kAdMayAppearSeconds = 1.0;

// Panels are optional: an unset reference or a destroyed object makes this a no-op, so the ad flow
// does not depend on the scene having one.
void SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.get()) {
    o->SetActive(shown);
  }
}

}  // namespace

AdsManager* AdsManager::instance = nullptr;

AdsManager& AdsManager::Instance(Engine& engine) {
  // Adding the component normally runs Awake, which fills in the static pointer, so the pointer is
  // tested again instead of being assigned here.
  if (instance == nullptr) {
    GameObject& object = engine.CreateObject("AdsManager");
    object.AddComponent<AdsManager>();
    if (instance == nullptr) {
      // Only when the new object could not wake (never in a live scene); keeps callers safe.
      LogError("ads", "the new ad manager did not start; using it unstarted");
      instance = object.GetComponent<AdsManager>();
    }
  }
  return *instance;
}

void AdsManager::ApplyConfig(const GameConfig& config) {
  InterstitialAdId = config.GetString(ads_config_keys::kInterstitialAdId);
  InterstitialSpecialAdId = config.GetString(ads_config_keys::kInterstitialSpecialAdId);
  RewardedAdId = config.GetString(ads_config_keys::kRewardedAdId);
  RewardedSpecialAdId = config.GetString(ads_config_keys::kRewardedSpecialAdId);
  RewardedInterstitialAdId = config.GetString(ads_config_keys::kRewardedInterstitialAdId);
  RewardedInterstitialSpecialAdId =
      config.GetString(ads_config_keys::kRewardedInterstitialSpecialAdId);
  PrivacyPolicyLink = config.GetString("PrivacyPolicyAddress");

  // Slots are rebuilt from nothing, so applying a configuration without a banner list also drops
  // the slots set before.
  bannerAd.clear();
  const nlohmann::json& slots = config.Get(ads_config_keys::kBannerAds);
  // An absent list simply means no banners and is not logged, unlike a value of the wrong type
  // below.
  if (slots.is_null()) {
    return;
  }
  if (!slots.is_array()) {
    LogError("ads", "configured BannerAds is not a list; no banner slots");
    return;
  }
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const nlohmann::json& slot = slots[i];
    BannerAd banner;
    if (!slot.is_object()) {
      LogError("ads", "banner slot " + std::to_string(i) + " is not an object; left empty");
    } else {
      // The key is looked up before it is indexed because operator[] on a const json object must
      // not be given a missing key. The position and size checks below keep the same order. A
      // missing or non-text field leaves the BannerAd default in place without a message; only
      // text that does not parse is warned about.
      if (slot.contains(ads_config_keys::kBannerAdId) &&
          slot[ads_config_keys::kBannerAdId].is_string()) {
        banner.BannerAdId = slot[ads_config_keys::kBannerAdId].get<std::string>();
      }
      if (slot.contains(ads_config_keys::kBannerPosition) &&
          slot[ads_config_keys::kBannerPosition].is_string() &&
          !ParseBannerPosition(slot[ads_config_keys::kBannerPosition].get<std::string>(),
                               banner.Banner_Position)) {
        LogWarning("ads", "banner slot " + std::to_string(i) + ": unknown position, BottomCentre");
      }
      if (slot.contains(ads_config_keys::kBannerSize) &&
          slot[ads_config_keys::kBannerSize].is_string() &&
          !ParseBannerSize(slot[ads_config_keys::kBannerSize].get<std::string>(),
                           banner.BannerSize)) {
        LogWarning("ads", "banner slot " + std::to_string(i) + ": unknown size, standard");
      }
    }
    // Slot indices are the callers' contract, so a broken entry keeps its place.
    bannerAd.push_back(std::move(banner));
  }
}

// ---------------------------------------------------------------------------------------------
// Creation and lifetime

void AdsManager::Awake() {
  if (instance != nullptr && instance != this) {
    // A copy placed in a later scene: the first manager keeps its state, ads and counts.
    engine().DestroyImmediate(gameObject());
    return;
  }
  instance = this;
  // OnDisable and OnDestroy test this flag, so the removal of a surplus copy neither stores a play
  // time nor runs the ad cleanup.
  isPrimary_ = true;
  engine().DontDestroyOnLoad(gameObject());

  SettingsStore* store = engine().GetService<SettingsStore>();
  if (store == nullptr) {
    LogError("ads", "no settings store: play time and remove-ads state are not kept");
  } else {
    // GameOfflineStatus takes any text other than "No" as offline play permitted, so a first run
    // has to store "No" explicitly. Existing values are left alone, which is how the play time
    // adds up over several runs.
    if (!store->HasKey(settings_keys::kIsOffline)) {
      store->SetString(settings_keys::kIsOffline, "No");
    }
    if (!store->HasKey(ads_keys::kGameplayTime)) {
      store->SetInt(ads_keys::kGameplayTime, 0);
    }
    // Once offline play has been reached in an earlier run there is nothing left to count, and the
    // countdown is not started.
    if (store->GetString(settings_keys::kIsOffline) == "No") {
      counterStarted_ = true;
      StartSequence("OfflineCountdownCo", OfflineCountdownCo());
    }
    // Written at every start, not only when the key is missing, so a "Yes" from RemoveAdsFromGame
    // does not outlast the run. It must precede the GetRemoveAdsStatus call below, which would
    // otherwise pick up the old text.
    store->SetString(ads_keys::kIsAdRemoved, "No");
  }
  IsAdRemoved = GetRemoveAdsStatus();
  AdsKeepScreenAwake(engine());
  // The ad handlers change the manager's fields and engine objects without any locking, so they
  // have to run on the main thread.
  if (AdsSdk* s = sdk()) {
    s->SetRaiseAdEventsOnMainThread(true);
  }
}

void AdsManager::OnDisable() {
  if (isPrimary_) {
    SaveGameplayTime();
  }
}

void AdsManager::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
  }
  // Expires the weak references held by the SDK handlers. It comes before the ads are destroyed,
  // so an event raised by Destroy no longer reaches a manager that is being taken apart.
  self_.reset();
  if (!isPrimary_) {
    return;
  }
  for (Unit unit :
       {Unit::Interstitial, Unit::InterstitialSpecial, Unit::Rewarded, Unit::RewardedSpecial,
        Unit::RewardedInterstitial, Unit::RewardedInterstitialSpecial}) {
    if (auto& ad = AdOf(unit)) {
      ad->Destroy();
      ad.reset();
    }
  }
  for (BannerAd& banner : bannerAd) {
    banner.DestroyBanner();
  }
}

AdsSdk* AdsManager::sdk() const {
  return engine().GetService<AdsSdk>();
}

bool AdsManager::IsInternetReachable() const {
  return AdsNetworkReachable(engine());
}

void AdsManager::Breadcrumb(const char* key, const char* value) {
  if (AdTelemetry* t = engine().GetService<AdTelemetry>()) {
    t->LogCrashCustomKey(key, value);
  }
}

// ---------------------------------------------------------------------------------------------
// SDK start

void AdsManager::InitializeAdSdk(bool IsAdsPersonalizationAllowed) {
  AdsSdk* s = sdk();
  // This test comes before sdkStarted_ is set, so a call made without an SDK does not use up the
  // one permitted start.
  if (s == nullptr) {
    LogError("ads", "no ads SDK: the game runs without ads");
    return;
  }
  if (sdkStarted_) {
    LogWarning("ads", "the ads SDK was already started in this run; ignored");
    return;
  }
  sdkStarted_ = true;
  // Consent and request settings are handed over before Initialize because its callback begins
  // loading ads at once, and those requests should already carry them.
  s->SetAdapterCcpaConsent(IsAdsPersonalizationAllowed);
  s->SetAdapterGdprConsent(true, "v1.0.0");
  s->SetRequestConfiguration(RequestConfiguration{"MA", false, false});
  std::weak_ptr<AdsManager*> weak = self_;
  s->Initialize([weak](const InitializationStatus& /*status*/) {
    if (auto cell = weak.lock()) {
      (*cell)->OnSdkInitialized();
    }
  });
}

// Removing ads covers banners and interstitials only. The four rewarded units are loaded in either
// case, since the player asks for those ads in return for something.
void AdsManager::OnSdkInitialized() {
  if (!IsAdRemoved) {
    BindBanners();
    for (BannerAd& banner : bannerAd) {
      banner.LoadBannerAd();
    }
    LoadInterstitialAd();
    LoadInterstitialSpecialAd();
  }
  LoadRewardedAd();
  LoadRewardedSpecialAd();
  LoadRewardedInterstitialAd();
  LoadRewardedInterstitialSpecialAd();
}

// ---------------------------------------------------------------------------------------------
// Units

AdFormat AdsManager::FormatOf(Unit unit) {
  switch (unit) {
    case Unit::Interstitial:
    case Unit::InterstitialSpecial:
      return AdFormat::Interstitial;
    case Unit::Rewarded:
    case Unit::RewardedSpecial:
      return AdFormat::Rewarded;
    case Unit::RewardedInterstitial:
    case Unit::RewardedInterstitialSpecial:
      return AdFormat::RewardedInterstitial;
  }
  return AdFormat::Interstitial;
}

// The text is more than a log label: OnUnitLoaded passes it to Invoke and CancelInvoke as the key
// of the unit's pending retry. Two units sharing a name would cancel each other's retries.
const char* AdsManager::LoaderName(Unit unit) {
  switch (unit) {
    case Unit::Interstitial:
      return "LoadInterstitialAd";
    case Unit::InterstitialSpecial:
      return "LoadInterstitialSpecialAd";
    case Unit::Rewarded:
      return "LoadRewardedAd";
    case Unit::RewardedSpecial:
      return "LoadRewardedSpecialAd";
    case Unit::RewardedInterstitial:
      return "LoadRewardedInterstitialAd";
    case Unit::RewardedInterstitialSpecial:
      return "LoadRewardedInterstitialSpecialAd";
  }
  return "";
}

const std::string& AdsManager::IdOf(Unit unit) const {
  switch (unit) {
    case Unit::Interstitial:
      return InterstitialAdId;
    case Unit::InterstitialSpecial:
      return InterstitialSpecialAdId;
    case Unit::Rewarded:
      return RewardedAdId;
    case Unit::RewardedSpecial:
      return RewardedSpecialAdId;
    case Unit::RewardedInterstitial:
      return RewardedInterstitialAdId;
    case Unit::RewardedInterstitialSpecial:
      return RewardedInterstitialSpecialAdId;
  }
  return InterstitialAdId;
}

std::shared_ptr<FullScreenAd>& AdsManager::AdOf(Unit unit) {
  // Reuses the const overload so that the unit-to-field mapping exists once. as_const selects that
  // overload instead of calling this one again, and casting the const away is valid because this
  // overload is reached only through a non-const manager.
  return const_cast<std::shared_ptr<FullScreenAd>&>(std::as_const(*this).AdOf(unit));
}

const std::shared_ptr<FullScreenAd>& AdsManager::AdOf(Unit unit) const {
  switch (unit) {
    case Unit::Interstitial:
      return interstitialAd;
    case Unit::InterstitialSpecial:
      return interstitialSpecialAd;
    case Unit::Rewarded:
      return rewardedAd;
    case Unit::RewardedSpecial:
      return rewardedSpecialAd;
    case Unit::RewardedInterstitial:
      return rewardedInterstitialAd;
    case Unit::RewardedInterstitialSpecial:
      return rewardedInterstitialSpecialAd;
  }
  return interstitialAd;
}

int& AdsManager::AttemptsOf(Unit unit) {
  switch (unit) {
    case Unit::Interstitial:
      return ReloadInterstitialAdAttempts;
    case Unit::InterstitialSpecial:
      return ReloadInterstitialSpecialAdAttempts;
    case Unit::Rewarded:
      return ReloadRewardedAdAttempts;
    case Unit::RewardedSpecial:
      return ReloadRewardedSpecialAdAttempts;
    case Unit::RewardedInterstitial:
      return ReloadRewardedInterstitialAdAttempts;
    case Unit::RewardedInterstitialSpecial:
      return ReloadRewardedInterstitialSpecialAdAttempts;
  }
  return ReloadInterstitialAdAttempts;
}

// Having an ad object is not enough, as a loaded ad can stop being showable; the SDK is asked each
// time.
bool AdsManager::IsReady(Unit unit) const {
  const auto& ad = AdOf(unit);
  return ad && ad->CanShowAd();
}

bool AdsManager::IsInterstitialAdReadyToShow() const {
  return IsReady(Unit::Interstitial);
}
bool AdsManager::IsInterstitialSpecialAdReadyToShow() const {
  return IsReady(Unit::InterstitialSpecial);
}

bool AdsManager::IsRewardedInterstitialAdNull() const {
  return !rewardedInterstitialAd || !rewardedInterstitialSpecialAd;
}

void AdsManager::LoadInterstitialAd() {
  LoadUnit(Unit::Interstitial);
}
void AdsManager::LoadInterstitialSpecialAd() {
  LoadUnit(Unit::InterstitialSpecial);
}
void AdsManager::LoadRewardedAd() {
  LoadUnit(Unit::Rewarded);
}
void AdsManager::LoadRewardedSpecialAd() {
  LoadUnit(Unit::RewardedSpecial);
}
void AdsManager::LoadRewardedInterstitialAd() {
  LoadUnit(Unit::RewardedInterstitial);
}
void AdsManager::LoadRewardedInterstitialSpecialAd() {
  LoadUnit(Unit::RewardedInterstitialSpecial);
}

// Empties the unit's slot and requests a new ad. Until the answer arrives IsReady is false for the
// unit, so calling this on a unit that is ready throws a usable ad away; the show paths therefore
// test IsReady first.
void AdsManager::LoadUnit(Unit unit) {
  if (IsInterstitial(unit) && IsAdRemoved) {
    return;
  }
  std::shared_ptr<FullScreenAd>& ad = AdOf(unit);
  if (ad) {
    // An ad still on screen only leaves the slot here; onScreen_ holds the other reference and
    // keeps it alive until its closing or failure event.
    if (ad != onScreen_) {
      ad->Destroy();
    }
    ad.reset();
  }
  AdsSdk* s = sdk();
  if (s == nullptr) {
    LogWarning("ads", std::string(LoaderName(unit)) + ": no ads SDK, nothing loaded");
    return;
  }
  // self_ is a small shared cell holding the manager's address. Once OnDestroy has released it,
  // lock() fails and the handler knows not to touch the manager.
  std::weak_ptr<AdsManager*> weak = self_;
  s->LoadAd(FormatOf(unit), IdOf(unit), AdRequest{},
            [weak, unit](std::shared_ptr<FullScreenAd> loaded, std::optional<AdError> error) {
              auto cell = weak.lock();
              if (!cell) {
                // With the manager gone nobody else will take this ad, so it is released here.
                if (loaded) {
                  loaded->Destroy();
                }
                return;
              }
              if (error) {
                LogInfo("ads", std::string(LoaderName(unit)) + " failed: " + error->message);
              }
              (*cell)->OnUnitLoaded(unit, std::move(loaded), error.has_value());
            });
}

void AdsManager::OnUnitLoaded(Unit unit, std::shared_ptr<FullScreenAd> ad, bool failed) {
  const char* loader = LoaderName(unit);
  // An answer counts as a success only with an ad and without an error; an ad that comes along
  // with an error is destroyed.
  if (!ad || failed) {
    if (ad) {
      ad->Destroy();
    }
    // Any retry already waiting is replaced, so overlapping failures of one unit leave a single
    // retry pending.
    CancelInvoke(loader);
    int& attempts = AttemptsOf(unit);
    ++attempts;
    // The wait doubles with each failure in a row and then stays level: the first failure gives
    // 2^1 = 2 seconds, the third 8, the sixth 64, and the seventh again 64 because the exponent is
    // capped at 6.
    const double delay = std::pow(2.0, std::min(kMaxBackOffExponent, attempts));
    Invoke(loader, delay, [this, unit] { LoadUnit(unit); });
    return;
  }
  // A retry left over from an earlier failure would otherwise fire later and discard the ad that
  // has just arrived.
  CancelInvoke(loader);
  AttemptsOf(unit) = 0;
  std::shared_ptr<FullScreenAd>& slot = AdOf(unit);
  if (slot && slot != ad && slot != onScreen_) {
    // Two loads of the unit were in flight; the older answer is let go properly.
    slot->Destroy();
  }
  slot = ad;
  std::weak_ptr<AdsManager*> weak = self_;
  // The handlers are stored inside the ad, so capturing the shared pointer would make the ad own
  // itself and never be freed. The raw address serves only for comparison with onScreen_ and is
  // not dereferenced.
  const FullScreenAd* raw = ad.get();
  ad->OnAdFullScreenContentClosed = [weak, unit, raw] {
    if (auto cell = weak.lock()) {
      (*cell)->OnAdClosed(unit, raw);
    }
  };
  ad->OnAdFullScreenContentFailed = [weak, unit, raw](const AdError& error) {
    LogWarning("ads", std::string(LoaderName(unit)) + ": ad failed to show: " + error.message);
    if (auto cell = weak.lock()) {
      (*cell)->OnAdFailedToShow(unit, raw);
    }
  };
}

void AdsManager::OnAdClosed(Unit unit, const FullScreenAd* ad) {
  // The comparison keeps a late event of an older ad from clearing the record of a newer one that
  // is now on screen.
  if (onScreen_.get() == ad) {
    onScreen_.reset();
  }
  // Closing an interstitial releases the caller waiting on MoveOnAfterAd. A rewarded ad needs no
  // such step, since its result comes from the reward callback.
  if (IsInterstitial(unit)) {
    AfterAd();
  }
  LoadUnit(unit);
  // RewardedVideoAdResult clears the handler, so if one is still set here, no reward was
  // dispatched before the ad closed. It is moved out and the field emptied before the call, so it
  // runs once and may itself install a handler for a further request.
  if (!IsInterstitial(unit) && closedWithoutReward_) {
    std::function<void()> handler = std::move(closedWithoutReward_);
    closedWithoutReward_ = nullptr;
    handler();
  }
}

void AdsManager::SetClosedWithoutRewardHandler(std::function<void()> handler) {
  closedWithoutReward_ = std::move(handler);
}

void AdsManager::OnAdFailedToShow(Unit unit, const FullScreenAd* ad) {
  if (onScreen_.get() == ad) {
    onScreen_.reset();
  }
  // An ad that did not go up will not report closed, so the waiting side is answered here:
  // interstitial callers are let go on, and a rewarded requester receives false.
  if (IsInterstitial(unit)) {
    AfterAd();
  } else {
    RewardedVideoAdResult(false);
  }
  LoadUnit(unit);
}

bool AdsManager::ShowUnit(Unit unit, std::function<void()> onReward) {
  // The local copy keeps the ad alive through Show even if an event raised inside it reloads the
  // unit and empties the slot.
  std::shared_ptr<FullScreenAd> ad = AdOf(unit);
  if (!ad) {
    return false;
  }
  // Recorded before Show, because a closing or failure event may arrive while Show is still
  // running. The handlers then find the ad in onScreen_, can clear it, and LoadUnit does not
  // destroy it in the middle of the call.
  onScreen_ = ad;
  try {
    ad->Show(std::move(onReward));
  } catch (...) {
    onScreen_.reset();
    throw;
  }
  // True means that Show returned without an exception, not that the player saw the ad; a later
  // failure is reported through OnAdFailedToShow.
  return true;
}

bool AdsManager::ShowInterstitialUnit(Unit unit) {
  try {
    return ShowUnit(unit, {});
  } catch (const std::exception& e) {
    // Nothing will report closed for an ad that never went up; the waiting caller goes on.
    LogError("ads", std::string("showing an interstitial failed: ") + e.what());
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Interstitials

void AdsManager::ShowInterstitial(bool _isSpecialInterstitial) {
  if (IsAdRemoved || !IsInternetReachable()) {
    // IsMoveOn becomes true before this method returns, so a caller that starts waiting on
    // MoveOnAfterAd afterwards continues immediately.
    AfterAd();
    return;
  }
  if (!gameObject().activeInHierarchy()) {
    LogError("ads", "ShowInterstitial on an inactive manager; the flow goes on without an ad");
    AfterAd();
    return;
  }
  StartSequence("InterstitialHandler", InterstitialHandler(_isSpecialInterstitial));
}

// Picks the unit once, before the wait: the special one if asked for and ready, else the regular
// one, else none. If the chosen ad cannot be shown after the wait, the other unit is not tried.
// Every way out must lead to AfterAd, directly or through an ad event, or the caller would wait
// for ever.
Task AdsManager::InterstitialHandler(bool special) {
  IsMoveOn = false;
  Breadcrumb(kInterKey, "Started");
  if (special && IsInterstitialSpecialAdReadyToShow()) {
    Breadcrumb(kInterKey, "InInterSpecial1");
    SetShown(AdMayAppearPanel, true);
    co_await WaitRealSeconds(kAdMayAppearSeconds);
    Breadcrumb(kInterKey, "InInterSpecial2");
    // On success the panel stays up and IsMoveOn stays false; OnAdClosed or OnAdFailedToShow calls
    // AfterAd later.
    if (!ShowInterstitialUnit(Unit::InterstitialSpecial)) {
      // The ad went away during the wait or could not go up; nothing will report closed.
      AfterAd();
      LoadInterstitialSpecialAd();
    }
    co_return;
  }
  if (IsInterstitialAdReadyToShow()) {
    Breadcrumb(kInterKey, "InInter1");
    SetShown(AdMayAppearPanel, true);
    co_await WaitRealSeconds(kAdMayAppearSeconds);
    Breadcrumb(kInterKey, "InInter2");
    if (!ShowInterstitialUnit(Unit::Interstitial)) {
      AfterAd();
      LoadInterstitialAd();
    }
    co_return;
  }
  Breadcrumb(kInterKey, "InInterAdNotAvailable1");
  // The caller is released before the reloads are requested, so the game does not wait for the
  // network. The new ads serve a later request.
  AfterAd();
  Breadcrumb(kInterKey, "InInterAdNotAvailable2");
  // This asks again at once even when a back-off retry is pending; the answer then cancels or
  // replaces that retry in OnUnitLoaded.
  if (!IsInterstitialSpecialAdReadyToShow()) {
    LoadInterstitialSpecialAd();
  }
  Breadcrumb(kInterKey, "InInterAdNotAvailable3");
  if (!IsInterstitialAdReadyToShow()) {
    LoadInterstitialAd();
  }
}

void AdsManager::AfterAd() {
  SetShown(AdMayAppearPanel, false);
  IsMoveOn = true;
}

// ---------------------------------------------------------------------------------------------
// Rewarded ads

void AdsManager::ShowRewardedVideoAd(bool _isSpecialRewarded) {
  // The texts fill RewardedCrumbs by position: special, its show step, regular, its show step,
  // then the three unavailable steps. Reordering the struct's fields would silently mix up the
  // telemetry values.
  static constexpr RewardedCrumbs kCrumbs{
      "InRewardedSpecial",     "InRewardedSpecialShow", "InRewarded",           "InRewardedShow",
      "RewardedNotAvailable1", "RewardedNotAvailable2", "RewardedNotAvailable3"};
  ShowRewardedFormat(_isSpecialRewarded, Unit::RewardedSpecial, Unit::Rewarded, kCrumbs);
}

void AdsManager::ShowRewardedInterstitialAd(bool _isSpecialRewardedInter) {
  static constexpr RewardedCrumbs kCrumbs{
      "InRewardedInterSpecial",      "InRewardedInterSpecialShow",   "InRewardedInter",
      "InRewardedInterShow",         "RewardedInterAdNotAvailable1", "RewardedInterAdNotAvailable2",
      "RewardedInterAdNotAvailable3"};
  ShowRewardedFormat(_isSpecialRewardedInter, Unit::RewardedInterstitialSpecial,
                     Unit::RewardedInterstitial, kCrumbs);
}

void AdsManager::ShowRewardedFormat(bool special, Unit specialUnit, Unit regularUnit,
                                    const RewardedCrumbs& crumbs) {
  // Tells the catch block whether a result has already been handed out, so that the requester is
  // not answered twice.
  bool dispatched = false;
  try {
    const bool reachable = IsInternetReachable();
    // A special request falls back to the regular unit: with special true, the special unit empty
    // and the regular one ready, useSpecial is false and the regular ad is shown.
    const bool useSpecial = special && IsReady(specialUnit) && reachable;
    if (useSpecial || (IsReady(regularUnit) && reachable)) {
      const Unit unit = useSpecial ? specialUnit : regularUnit;
      Breadcrumb(kRewardKey, useSpecial ? crumbs.special : crumbs.regular);
      std::weak_ptr<AdsManager*> weak = self_;
      const char* showCrumb = useSpecial ? crumbs.specialShow : crumbs.regularShow;
      // The flag is shared rather than captured by value, so all copies of the callback see the
      // same one and a repeated reward event pays out once per showing.
      auto earned = std::make_shared<bool>(false);
      ShowUnit(unit, [weak, showCrumb, earned] {
        auto cell = weak.lock();
        if (!cell || *earned) {
          return;
        }
        *earned = true;
        (*cell)->Breadcrumb(kRewardKey, showCrumb);
        (*cell)->RewardedVideoAdResult(true);
      });
      // The answer comes later: true from the callback above, false from OnAdFailedToShow, or the
      // closed-without-reward handler from OnAdClosed.
      return;
    }
    Breadcrumb(kRewardKey, crumbs.notAvailable1);
    if (!IsReady(specialUnit)) {
      LoadUnit(specialUnit);
    }
    Breadcrumb(kRewardKey, crumbs.notAvailable2);
    if (!IsReady(regularUnit)) {
      LoadUnit(regularUnit);
    }
    Breadcrumb(kRewardKey, crumbs.notAvailable3);
    // Set before the call, not after it: if the requester's own code throws while taking the
    // result, the catch block must not deliver a second one.
    dispatched = true;
    RewardedVideoAdResult(false);
  } catch (const std::exception& e) {
    LogError("ads", std::string("showing a rewarded ad failed: ") + e.what());
    if (AdTelemetry* t = engine().GetService<AdTelemetry>()) {
      t->LogCrashException(e);
    }
    // Reached when the failure came before any result, for example when Show threw; the requester
    // still gets its false.
    if (!dispatched) {
      RewardedVideoAdResult(false);
    }
  }
}

void AdsManager::RewardedVideoAdResult(bool result) {
  // A dispatched result already tells the requester that the flow is over, so the close event that
  // follows must not report it again.
  closedWithoutReward_ = nullptr;
  if (result) {
    if (AdTelemetry* t = engine().GetService<AdTelemetry>()) {
      t->RewardedAdWatchedFor(RewardedAdFor);
    }
  }
  // RewardedAdFor is read when the result arrives, not when the ad was requested, so it must keep
  // its value until then. A key without a target, or a target type with no active component, ends
  // the request without delivery.
  const std::optional<RewardTarget> target = FindRewardTarget(RewardedAdFor);
  if (!target) {
    return;
  }
  Component* requester = engine().FindFirstActive(target->type);
  if (requester == nullptr) {
    return;
  }
  std::string error;
  if (!engine().operations().Call(*requester, target->sequence, OpArg{result}, &error)) {
    LogError("ads", "reward result for " + RewardedAdFor + " not delivered: " + error);
  }
}

// ---------------------------------------------------------------------------------------------
// Banners

void AdsManager::BindBanners() {
  AdsSdk* s = sdk();
  for (BannerAd& banner : bannerAd) {
    banner.BindSdk(s);
  }
}

void AdsManager::ShowBanner(int BannerIndex) {
  if (IsAdRemoved || BannerIndex < 0 || BannerIndex >= static_cast<int>(bannerAd.size())) {
    return;
  }
  // ApplyConfig may have rebuilt the slots after the SDK started, and new slots have no SDK yet,
  // so they are bound again before use.
  BindBanners();
  bannerAd[static_cast<std::size_t>(BannerIndex)].ShowBanner();
}

void AdsManager::HideBanner(int BannerIndex) {
  if (IsAdRemoved || BannerIndex < 0 || BannerIndex >= static_cast<int>(bannerAd.size())) {
    return;
  }
  bannerAd[static_cast<std::size_t>(BannerIndex)].HideBanner();
}

void AdsManager::DestroyBanner(int BannerIndex) {
  if (IsAdRemoved || BannerIndex < 0 || BannerIndex >= static_cast<int>(bannerAd.size())) {
    return;
  }
  bannerAd[static_cast<std::size_t>(BannerIndex)].DestroyBanner();
}

// ---------------------------------------------------------------------------------------------
// Remove-ads state, offline play, internet check

void AdsManager::RemoveAdsFromGame() {
  // The stored text answers GetRemoveAdsStatus, while the field is what the load and show paths
  // test, so the two have to change together.
  if (SettingsStore* store = engine().GetService<SettingsStore>()) {
    store->SetString(ads_keys::kIsAdRemoved, "Yes");
  }
  IsAdRemoved = true;
}

// Nothing is loaded here. The next ShowInterstitial that finds no ad ready requests the
// interstitial units again.
void AdsManager::ResetRemoveAds() {
  if (SettingsStore* store = engine().GetService<SettingsStore>()) {
    store->SetString(ads_keys::kIsAdRemoved, "No");
  }
  IsAdRemoved = false;
}

bool AdsManager::GetRemoveAdsStatus() const {
  SettingsStore* store = engine().GetService<SettingsStore>();
  if (store == nullptr) {
    return IsAdRemoved;
  }
  return store->GetString(ads_keys::kIsAdRemoved) != "No";
}

bool AdsManager::GameOfflineStatus() const {
  SettingsStore* store = engine().GetService<SettingsStore>();
  return store != nullptr && store->GetString(settings_keys::kIsOffline) != "No";
}

// Continues from the stored total and adds one per second waited. The limit is tested before
// waiting, so a stored 1499 needs one more second, while a stored 1500 finishes at once. After
// "Yes" is stored, SaveGameplayTime writes no more, and later runs skip the count in Awake.
Task AdsManager::OfflineCountdownCo() {
  SettingsStore* store = engine().GetService<SettingsStore>();
  currentgameplaytime = store != nullptr ? store->GetInt(ads_keys::kGameplayTime, 0) : 0;
  while (true) {
    if (currentgameplaytime >= kOfflinePlaySeconds) {
      if (store != nullptr) {
        store->SetString(settings_keys::kIsOffline, "Yes");
      }
      if (AdTelemetry* t = engine().GetService<AdTelemetry>()) {
        t->GameplayTimeAchievement();
      }
      co_return;
    }
    co_await WaitSeconds(1.0);
    ++currentgameplaytime;
    if (++secondsSinceSave_ >= kGameplayTimeSaveIntervalSeconds) {
      // A phone may end the app without warning; a minute of play is the most we lose.
      SaveGameplayTime();
    }
  }
}

void AdsManager::SaveGameplayTime() {
  // Without a started countdown the field still holds its initial 0, and storing that would wipe
  // out the total.
  if (!isPrimary_ || !counterStarted_) {
    return;
  }
  SettingsStore* store = engine().GetService<SettingsStore>();
  if (store == nullptr || store->GetString(settings_keys::kIsOffline) != "No") {
    return;
  }
  store->SetInt(ads_keys::kGameplayTime, currentgameplaytime);
  // A save on pause or focus loss restarts the interval too, so the next periodic one comes a full
  // 60 counted seconds later.
  secondsSinceSave_ = 0;
}

// Leaving the app may raise both this and a focus loss; the second save merely stores the current
// count again.
void AdsManager::OnApplicationPause(bool paused) {
  if (paused) {
    SaveGameplayTime();
  }
}

void AdsManager::OnApplicationFocus(bool focused) {
  if (!focused) {
    SaveGameplayTime();
  }
}

Task AdsManager::CheckInternetConnectionCo() {
  if (IsInternetReachable()) {
    co_return;
  }
  // The earlier time scale is put back afterwards instead of a fixed 1, so a game running at 0.5
  // resumes at 0.5.
  const double remembered = engine().timeScale();
  engine().SetTimeScale(0.0);
  SetShown(NoInternetPopup, true);
  co_await WaitUntil([this] { return IsInternetReachable(); });
  SetShown(NoInternetPopup, false);
  engine().SetTimeScale(remembered);
}

void AdsManager::ShowPrivacyPolicy() {
  if (PrivacyPolicyLink.empty()) {
    LogWarning("ads", "no privacy policy address configured");
    return;
  }
  AdsOpenAddress(engine(), PrivacyPolicyLink);
}

// ---------------------------------------------------------------------------------------------

void RegisterAdsOperations(OperationRegistry& registry) {
  const std::string type(AdsManager::kTypeName);
  registry.Register(type, "InitializeAdSdk", &AdsManager::InitializeAdSdk);
  registry.Register(type, "ShowInterstitial", &AdsManager::ShowInterstitial);
  registry.Register(type, "LoadInterstitialAd", &AdsManager::LoadInterstitialAd);
  registry.Register(type, "LoadInterstitialSpecialAd", &AdsManager::LoadInterstitialSpecialAd);
  registry.Register(type, "ShowRewardedVideoAd", &AdsManager::ShowRewardedVideoAd);
  registry.Register(type, "ShowRewardedInterstitialAd", &AdsManager::ShowRewardedInterstitialAd);
  registry.Register(type, "ShowBanner", &AdsManager::ShowBanner);
  registry.Register(type, "HideBanner", &AdsManager::HideBanner);
  registry.Register(type, "DestroyBanner", &AdsManager::DestroyBanner);
  registry.Register(type, "RemoveAdsFromGame", &AdsManager::RemoveAdsFromGame);
  registry.Register(type, "ResetRemoveAds", &AdsManager::ResetRemoveAds);
  registry.Register(type, "ShowPrivacyPolicy", &AdsManager::ShowPrivacyPolicy);
  registry.Register(type, "OnApplicationPause", &AdsManager::OnApplicationPause);
  registry.Register(type, "OnApplicationFocus", &AdsManager::OnApplicationFocus);
  registry.Register(type, "SaveGameplayTime", &AdsManager::SaveGameplayTime);
  // This method returns a Task, so it is registered as a sequence and not as a plain operation.
  registry.RegisterSequence(type, "CheckInternetConnectionCo",
                            &AdsManager::CheckInternetConnectionCo);

  const std::string autoAd(AutoAd::kTypeName);
  registry.Register(autoAd, "SetCountdownStatus", &AutoAd::SetCountdownStatus);
  registry.Register(autoAd, "ResetAdTimer", &AutoAd::ResetAdTimer);
}

}  // namespace bv
