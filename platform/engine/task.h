#pragma once

#include <coroutine>
#include <functional>
#include <utility>
#include <variant>

namespace bv {

class SequenceRunner;

/// What a suspended timed sequence waits for; the engine tests it once per frame.
struct WaitNextFrame {};
/// Durations as awaited; the engine turns them into deadlines when the sequence suspends.
struct WaitGameFor {
  double seconds;
};
struct WaitRealFor {
  double seconds;
};
struct WaitCondition {
  std::function<bool()> done;
};
using WaitState = std::variant<WaitNextFrame, WaitGameFor, WaitRealFor, WaitCondition>;

/// A timed sequence: a C++20 coroutine that the engine resumes in the frame step for
/// sequences. It does nothing until started with Component::StartSequence (which runs it
/// at once up to its first wait) or awaited by another sequence (which then waits for it
/// to finish). Member-function coroutines may use `this`: a sequence never outlives its
/// component. Capturing lambdas must not be coroutines (their captures die first).
class [[nodiscard]] Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    SequenceRunner* runner = nullptr;
    std::coroutine_handle<> continuation;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

  /// Awaiting a task runs it as part of the awaiting sequence and resumes the awaiter
  /// when it ends.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> parent) noexcept {
      child.promise().runner = parent.promise().runner;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }

 private:
  void Reset() {
    if (handle_) {
      handle_.destroy();
      handle_ = {};
    }
  }
  Handle handle_;
};

namespace detail {
void SetWait(SequenceRunner* runner, std::coroutine_handle<> current, WaitState wait);
}

/// Suspends the sequence until its wait is satisfied (tested every frame from the next one).
struct WaitAwaiter {
  WaitState wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) {
    detail::SetWait(h.promise().runner, h, std::move(wait));
  }
  void await_resume() const noexcept {}
};

/// Waits this many game seconds (stretched by the time scale).
WaitAwaiter WaitSeconds(double gameSeconds);
/// Waits this many real seconds (ignores the time scale).
WaitAwaiter WaitRealSeconds(double realSeconds);
/// Waits until the condition holds; tested once per frame, first in the next frame.
WaitAwaiter WaitUntil(std::function<bool()> condition);
/// Waits until the condition no longer holds.
WaitAwaiter WaitWhile(std::function<bool()> condition);
/// Waits one frame.
WaitAwaiter NextFrame();

}  // namespace bv
