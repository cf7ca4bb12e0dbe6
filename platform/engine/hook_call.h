#pragma once

#include <exception>
#include <string_view>

#include "platform/engine/component.h"

namespace bv::detail {

void ReportHookException(Component& component, std::string_view hook, std::string_view what);

/// Marks the engine as busy in a hook for as long as it lives (see Engine::LoadSceneNow).
class HookScope {
 public:
  explicit HookScope(Component& component);
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;
  ~HookScope();

 private:
  Engine* engine_;
};

/// Runs one hook of a component; an exception ends that call only, is logged with the
/// component and hook, and goes to the engine's error handler (the crash reporter).
template <typename F>
void CallHook(Component& component, std::string_view hook, F&& f) {
  const HookScope scope(component);
  try {
    f();
  } catch (const std::exception& e) {
    ReportHookException(component, hook, e.what());
  } catch (...) {
    ReportHookException(component, hook, "unknown exception");
  }
}

}  // namespace bv::detail
