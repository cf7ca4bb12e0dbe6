#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <string>

#include "platform/analytics/analytics_sdk.h"
#include "platform/engine/engine.h"

namespace bv {

/// The game's one gateway to the analytics service and the crash reporter. Kept across
/// scene loads, one for the whole run. Until the SDK's start-up check has succeeded every
/// operation does nothing: events and keys of that time are dropped, not queued.
class AnalyticsManager final : public Component {
  BV_COMPONENT(AnalyticsManager)

 public:
  /// The one manager; creates a persistent object "AnalyticsManager" with a new manager
  /// when none exists.
  static AnalyticsManager& Instance(Engine& engine);
  /// The existing manager, or null.
  static AnalyticsManager* Existing() { return instance; }

  /// The SDK is usable (set once, from the SDK's worker thread, after `app`).
  bool IsReadyToUse() const { return state_->IsReadyToUse.load(std::memory_order_acquire); }
  /// The SDK's default application object; null until ready.
  std::shared_ptr<const AnalyticsApp> app() const;

  /// A rewarded ad earned its reward for the reward key.
  void RewardedAdWatchedFor(const std::string& rewardfor);
  /// A level of the mode is being started from the menu.
  void MostPlayedMode(const std::string& modename);
  /// A level has started; `levelnumber` has at least two digits ("07").
  void MostPlayedLevel(const std::string& modename, const std::string& levelnumber);
  void MostCompleteLevel(const std::string& modename, const std::string& levelnumber);
  void MostFailedLevel(const std::string& modename, const std::string& levelnumber);
  /// The player rated the level with the value the rating control carries.
  void ModeLevelLikeDislike(const std::string& modename, const std::string& levelnumber,
                            const std::string& likeordislike);
  /// A promotion tile for another game was clicked ("tovrin", "kelmor").
  void CustomAdClick(const std::string& adname);
  /// 1500 seconds of play in total were reached.
  void GameplayTimeAchievement();
  /// Reports a caught exception to the crash reporter as non-fatal.
  void LogCrashException(const std::exception& exception);
  /// Sets the crash reporter's custom key; a later value replaces the earlier one.
  void LogCrashCustomKey(const std::string& crashname, const std::string& crashmessage);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Shared with the SDK's worker thread, which may finish after this component is gone.
  struct ReadyState {
    std::shared_ptr<const AnalyticsApp> app;
    std::atomic<bool> IsReadyToUse{false};
  };

  void LogEvent(const std::string& name);

  static AnalyticsManager* instance;
  std::shared_ptr<ReadyState> state_ = std::make_shared<ReadyState>();
  bool startupRequested_ = false;
};

}  // namespace bv
