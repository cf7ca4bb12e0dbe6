#pragma once

#include <exception>
#include <string>

namespace bv {

/// Where the ad flows send their analytics events and crash-report keys. The app binds it to
/// the analytics manager as an engine service; without one the flows run and report nothing.
class AdTelemetry {
 public:
  virtual ~AdTelemetry() = default;

  /// Sets a crash-report custom key; each value replaces the last under the same key.
  virtual void LogCrashCustomKey(const std::string& crashname, const std::string& crashmessage) = 0;
  /// Reports an error caught while showing an ad, as non-fatal.
  virtual void LogCrashException(const std::exception& exception) = 0;
  /// A rewarded ad earned its reward for the reward key.
  virtual void RewardedAdWatchedFor(const std::string& rewardfor) = 0;
  /// The 25-minute play-time mark was reached.
  virtual void GameplayTimeAchievement() = 0;
};

}  // namespace bv
