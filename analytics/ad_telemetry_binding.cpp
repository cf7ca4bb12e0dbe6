/*
 * Connects the AdTelemetry interface to AnalyticsManager, so code that reports through the
 * interface needs no knowledge of the manager. Each call fetches the manager through the stored
 * engine pointer and forwards its arguments unchanged.
 */
#include "analytics/ad_telemetry_binding.h"

#include <memory>

#include "analytics/analytics_manager.h"
#include "core/ad_telemetry.h"
#include "platform/engine/engine.h"

namespace bv {
namespace {

class AnalyticsAdTelemetry final : public AdTelemetry {
 public:
  explicit AnalyticsAdTelemetry(Engine& engine) : engine_(&engine) {}

  void LogCrashCustomKey(const std::string& crashname, const std::string& crashmessage) override {
    AnalyticsManager::Instance(*engine_).LogCrashCustomKey(crashname, crashmessage);
  }
  void LogCrashException(const std::exception& exception) override {
    AnalyticsManager::Instance(*engine_).LogCrashException(exception);
  }
  void RewardedAdWatchedFor(const std::string& rewardfor) override {
    AnalyticsManager::Instance(*engine_).RewardedAdWatchedFor(rewardfor);
  }
  void GameplayTimeAchievement() override {
    AnalyticsManager::Instance(*engine_).GameplayTimeAchievement();
  }

 private:
  // Not owned; the engine must outlive the service. The manager is not cached, so a replaced one
  // is picked up on the next call.
  Engine* engine_;
};

}  // namespace

void InstallAnalyticsAdTelemetry(Engine& engine) {
  engine.SetService<AdTelemetry>(std::make_shared<AnalyticsAdTelemetry>(engine));
}

}  // namespace bv
