#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ads_sdk.h"

namespace bv {

class Engine;
class SimulatedAd;
class SimulatedBannerView;
class AdOverlay;
class BannerFace;

/// How the simulated network answers one unit.
struct SimulatedUnitSettings {
  /// Whether a load finds an ad (false: it answers with a no-fill error).
  bool fill = true;
  /// Real seconds from a load request to its answer.
  double loadSeconds = 0.1;
  /// Whether showing the unit's ad fails (raises failed-to-show instead of appearing).
  bool failShow = false;
  /// Real seconds the on-screen countdown runs; rewarded formats earn the reward at its end.
  double showSeconds = 5.0;
};

/// One line of the network's journal: every SDK call and event, stamped with real time.
struct SimulatedAdLogEntry {
  /// Engine real time in seconds.
  double t = 0.0;
  /// The unit's name (its configured field, "banner0"…), or its id when unnamed; "sdk" for init.
  std::string unit;
  /// "init", "load", "loaded", "loadFailed", "show", "reward", "closed", "failedToShow",
  /// "destroy", "bannerCreate", "bannerRequest", "bannerShow", "bannerHide", "bannerDestroy".
  std::string event;
};

/// The desktop build's ad network behind the SDK interface. It fills every unit 0.1 s of real
/// time after a load unless told otherwise, shows full-screen ads as an overlay drawn with the
/// game's UI, and raises every answer and event from the engine's frame on the main thread.
class SimulatedAdNetwork final : public AdsSdk,
                                 public std::enable_shared_from_this<SimulatedAdNetwork> {
 public:
  /// Creates the network, hooks it into the engine's frame and registers it as the AdsSdk
  /// service (and as itself, for the driver).
  static std::shared_ptr<SimulatedAdNetwork> Install(Engine& engine);

  explicit SimulatedAdNetwork(Engine& engine);
  ~SimulatedAdNetwork() override;

  // AdsSdk.
  void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  void SetAdapterCcpaConsent(bool consent) override;
  void SetAdapterGdprConsent(bool consent, std::string_view messageVersion) override;
  void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
  void LoadAd(AdFormat format, std::string_view unitId, const AdRequest& request,
              AdLoadCallback done) override;
  std::shared_ptr<BannerView> CreateBannerView(std::string_view unitId, AdSize size,
                                               AdPosition position) override;

  // Names and per-unit behaviour.
  enum class UnitKind { FullScreen, Banner };
  /// Gives a unit id the name the journal and the driver use for it.
  void SetUnitName(std::string unitId, std::string name, UnitKind kind = UnitKind::FullScreen);
  /// Whether a unit of this name was named, or has loaded or created a view.
  bool KnowsUnit(std::string_view unitName) const;
  /// The name of a unit id (the id itself when unnamed).
  std::string NameOf(std::string_view unitId) const;
  /// Settings by unit name; units never set use the defaults.
  SimulatedUnitSettings& SettingsFor(std::string_view unitName);
  SimulatedUnitSettings SettingsOf(std::string_view unitName) const;

  // What the driver reads and does.
  bool initialized() const { return initialized_; }
  bool raisesOnMainThread() const { return mainThreadEvents_; }
  const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
  std::optional<bool> ccpaConsent() const { return ccpa_; }
  std::optional<bool> gdprConsent() const { return gdpr_; }
  const std::string& gdprMessageVersion() const { return gdprVersion_; }
  const std::vector<SimulatedAdLogEntry>& log() const { return log_; }
  /// Name of the unit whose ad is on screen, or empty.
  std::optional<std::string> showing() const;
  /// The on-screen ad earns its reward now (rewarded formats only). False when none is shown
  /// or the ad on screen is an interstitial or already rewarded.
  bool RewardShowing(std::string* why = nullptr);
  /// The on-screen ad closes now. False when none is shown.
  bool CloseShowing(std::string* why = nullptr);
  /// Real seconds left of the on-screen countdown (0 when none is shown).
  double countdownLeft() const;
  /// The overlay that shows full-screen ads, or null before the first one.
  const AdOverlay* overlay() const { return overlay_.get(); }

  struct UnitStatus {
    bool loaded = false;
    bool canShow = false;
  };
  /// Per named full-screen unit: whether a loaded ad object is alive and can be shown.
  std::map<std::string, UnitStatus> Units() const;

  struct BannerStatus {
    /// A view was created for the unit (place and size below are that view's).
    bool created = false;
    bool exists = false;
    bool visible = false;
    AdPosition position = AdPosition::Bottom;
    AdSize size;
    int requests = 0;
  };
  /// The latest view per banner name.
  std::map<std::string, BannerStatus> Banners() const;

  /// Runs answers and events that are due; the engine calls it at the start of every frame.
  void Tick();

 private:
  friend class SimulatedAd;
  friend class SimulatedBannerView;

  struct Pending {
    double due = 0.0;
    std::uint64_t order = 0;
    std::function<void()> run;
  };

  double Now() const;
  void Log(std::string_view unit, std::string_view event);
  void Schedule(double delaySeconds, std::function<void()> run);
  void BeginShow(const std::shared_ptr<SimulatedAd>& ad, std::function<void()> onReward);
  void EndShow(bool closedByPlayer);
  void GrantReward();
  void HoldInput();
  void RefreshFace(const std::string& name);

  Engine* engine_;
  bool mainThreadEvents_ = false;
  RequestConfiguration requestConfiguration_;
  std::optional<bool> ccpa_;
  std::optional<bool> gdpr_;
  std::string gdprVersion_;
  bool initialized_ = false;
  std::map<std::string, std::string, std::less<>> names_;
  std::map<std::string, UnitKind, std::less<>> kinds_;
  std::map<std::string, SimulatedUnitSettings, std::less<>> settings_;
  std::vector<Pending> pending_;
  std::uint64_t nextOrder_ = 0;
  std::vector<SimulatedAdLogEntry> log_;
  std::vector<std::weak_ptr<SimulatedAd>> ads_;
  std::map<std::string, std::weak_ptr<SimulatedBannerView>, std::less<>> banners_;
  std::map<std::string, std::unique_ptr<BannerFace>, std::less<>> faces_;

  // The ad on screen, kept alive until it closes.
  std::shared_ptr<SimulatedAd> showing_;
  std::function<void()> onReward_;
  bool rewarded_ = false;
  double showEnds_ = 0.0;
  std::unique_ptr<AdOverlay> overlay_;
  std::uint32_t heldCameraPresses_ = 0;
  std::uint32_t heldPausePresses_ = 0;
};

}  // namespace bv
