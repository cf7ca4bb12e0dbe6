/*
 * Ends and links timed sequences: a finished child passes control to its awaiter, an escaped
 * exception goes to the runner, and the wait functions only package a wait that takes effect when
 * awaited.
 */
#include "platform/engine/task.h"

#include <exception>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/sequence_runner.h"

namespace bv {

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& promise = h.promise();
  // After a failure the awaiter must not go on as if its child had returned normally; control goes
  // back to the runner, which destroys the chain.
  if (promise.continuation && !(promise.runner != nullptr && promise.runner->failed())) {
    return promise.continuation;
  }
  return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() noexcept {
  std::string what = "unknown exception";
  try {
    // Rethrows the exception being handled just to read its message.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  if (runner != nullptr) {
    runner->Fail(what);
  } else {
    LogError("engine", "timed sequence ended by an exception: " + what);
  }
}

WaitAwaiter WaitSeconds(double gameSeconds) {
  return WaitAwaiter{WaitGameFor{gameSeconds}};
}
WaitAwaiter WaitRealSeconds(double realSeconds) {
  return WaitAwaiter{WaitRealFor{realSeconds}};
}
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return WaitAwaiter{WaitCondition{std::move(condition)}};
}
WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return WaitAwaiter{WaitCondition{[c = std::move(condition)] { return !c(); }}};
}
WaitAwaiter NextFrame() {
  return WaitAwaiter{WaitNextFrame{}};
}

}  // namespace bv
