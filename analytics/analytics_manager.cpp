/*
 * Gates analytics events and crash reports behind one start-up check of the SDK. Awake keeps a
 * single manager alive, and Start launches the check, whose callback runs on the SDK's worker
 * thread. That callback shares only the ReadyState with the manager: it fills in the app, then
 * raises the flag that the reporting methods test. Work on engine services is posted to the main
 * thread.
 */
#include "analytics/analytics_manager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "analytics/event_names.h"
#include "platform/analytics/crash_reporter.h"
#include "platform/engine/log.h"

namespace bv {

AnalyticsManager* AnalyticsManager::instance = nullptr;

namespace {

// Turns a mangled name such as "St13runtime_error" into "std::runtime_error"; when that fails, the
// raw name is returned.
std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && demangled != nullptr) ? demangled : type.name();
  // __cxa_demangle allocates with malloc, so the caller must free the buffer. The text has been
  // copied by now, and free accepts null.
  std::free(demangled);
  return out;
}

}  // namespace

AnalyticsManager& AnalyticsManager::Instance(Engine& engine) {
  if (instance == nullptr) {
    GameObject& object = engine.CreateObject("AnalyticsManager");
    // Awake sets instance, so it has to run inside AddComponent for the return below to be valid.
    object.AddComponent<AnalyticsManager>();
  }
  return *instance;
}

std::shared_ptr<const AnalyticsApp> AnalyticsManager::app() const {
  // The flag is tested first: its acquire load makes the worker's earlier write to app visible, so
  // app is not read while it may still be written.
  return IsReadyToUse() ? state_->app : nullptr;
}

void AnalyticsManager::Awake() {
  // A second manager removes its whole object and leaves the first in place.
  if (instance != nullptr && instance != this) {
    engine().DestroyImmediate(gameObject());
    return;
  }
  instance = this;
  engine().DontDestroyOnLoad(gameObject());
}

void AnalyticsManager::Start() {
  if (instance != this || startupRequested_) {
    return;
  }
  // Set before the SDK lookup, so a missing SDK is reported once and not looked for again by this
  // manager.
  startupRequested_ = true;
  AnalyticsSdk* sdk = engine().GetService<AnalyticsSdk>();
  if (sdk == nullptr) {
    LogWarning("analytics", "no analytics SDK: analytics and crash keys are off");
    return;
  }
  Engine* eng = &engine();
  // The callback takes its own share of the state instead of this, so it can finish after the
  // component is destroyed.
  std::shared_ptr<ReadyState> state = state_;
  // The SDK runs this on its worker thread and outlives it (it joins the thread), so the
  // SDK may be used here; game objects may not. The crash reporter is told on the main
  // thread, through the queue.
  sdk->CheckAndFixDependenciesAsync([eng, sdk, state](DependencyStatus status,
                                                      const std::string& detail) {
    if (status != DependencyStatus::Available) {
      state->IsReadyToUse.store(false, std::memory_order_release);
      // The text is copied into the posted task, which may run after the reference has ended.
      eng->mainThread().Post([detail] {
        LogWarning("analytics", "SDK not available, analytics and crash keys are off: " + detail);
      });
      return;
    }
    state->app = sdk->DefaultApp();
    sdk->SetAnalyticsCollectionEnabled(true);
    eng->mainThread().Post([eng] {
      if (CrashReporter* crash = eng->GetService<CrashReporter>()) {
        crash->SetReportUncaughtExceptionsAsFatal(true);
      }
    });
    // Must stay the last step: the release store publishes app, and a reader that sees true may
    // use it at once.
    state->IsReadyToUse.store(true, std::memory_order_release);
  });
}

void AnalyticsManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the real manager.
  if (instance == this) {
    instance = nullptr;
  }
}

// All the event methods below end here, so this one test drops whatever arrives before the SDK is
// ready.
void AnalyticsManager::LogEvent(const std::string& name) {
  if (!IsReadyToUse()) {
    return;
  }
  if (AnalyticsSdk* sdk = engine().GetService<AnalyticsSdk>()) {
    sdk->LogEvent(name);
  }
}

void AnalyticsManager::RewardedAdWatchedFor(const std::string& rewardfor) {
  LogEvent(event_names::RewardedAdWatchedFor(rewardfor));
}

void AnalyticsManager::MostPlayedMode(const std::string& modename) {
  LogEvent(event_names::MostPlayedMode(modename));
}

void AnalyticsManager::MostPlayedLevel(const std::string& modename,
                                       const std::string& levelnumber) {
  LogEvent(event_names::MostPlayedLevel(modename, levelnumber));
}

void AnalyticsManager::MostCompleteLevel(const std::string& modename,
                                         const std::string& levelnumber) {
  LogEvent(event_names::MostCompleteLevel(modename, levelnumber));
}

void AnalyticsManager::MostFailedLevel(const std::string& modename,
                                       const std::string& levelnumber) {
  LogEvent(event_names::MostFailedLevel(modename, levelnumber));
}

void AnalyticsManager::ModeLevelLikeDislike(const std::string& modename,
                                            const std::string& levelnumber,
                                            const std::string& likeordislike) {
  LogEvent(event_names::ModeLevelLikeDislike(modename, levelnumber, likeordislike));
}

void AnalyticsManager::CustomAdClick(const std::string& adname) {
  LogEvent(event_names::CustomAdClick(adname));
}

void AnalyticsManager::GameplayTimeAchievement() {
  LogEvent(event_names::GameplayTimeAchievement());
}

void AnalyticsManager::LogCrashException(const std::exception& exception) {
  if (!IsReadyToUse()) {
    return;
  }
  if (CrashReporter* crash = engine().GetService<CrashReporter>()) {
    // typeid on a reference to a polymorphic type gives the dynamic type, so a std::runtime_error
    // is reported under its own name, not as std::exception.
    crash->RecordNonFatal(ReadableTypeName(typeid(exception)), exception.what());
  }
}

void AnalyticsManager::LogCrashCustomKey(const std::string& crashname,
                                         const std::string& crashmessage) {
  // Crash keys wait for the analytics check too, although they go to a different service.
  if (!IsReadyToUse()) {
    return;
  }
  if (CrashReporter* crash = engine().GetService<CrashReporter>()) {
    crash->SetCustomKey(crashname, crashmessage);
    // The trail of steps goes with the next report; the key itself keeps only the last.
    crash->Log(crashname + ": " + crashmessage);
  }
}

}  // namespace bv
