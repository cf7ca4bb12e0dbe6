#pragma once

#include <exception>
#include <string_view>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace bv::detail {

void ReportHookException(Component& component, std::string_view hook, std::string_view what);

/// Runs one hook of a component inside RunFrame, which already counts as game code
/// running: an exception ends that call only, is logged with the component and hook, and
/// goes to the engine's error handler (the crash reporter).
template <typename F>
void CallFrameHook(Component& component, std::string_view hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ReportHookException(component, hook, e.what());
  } catch (...) {
    ReportHookException(component, hook, "unknown exception");
  }
}

/// Runs one hook of a component from anywhere, as CallFrameHook does, marking game code as
/// running meanwhile (see Engine::LoadSceneNow).
template <typename F>
void CallHook(Component& component, std::string_view hook, F&& f) {
  const Engine::DispatchScope scope(component.gameObject().engine());
  CallFrameHook(component, hook, std::forward<F>(f));
}

}  // namespace bv::detail
