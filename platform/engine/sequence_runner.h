#pragma once

#include <coroutine>
#include <functional>
#include <string>

#include "platform/engine/task.h"

namespace bv {

class Component;
class Engine;

/// One running timed sequence: its name, its owner, the coroutine chain and what the
/// innermost coroutine waits for. Held by the engine in start order.
class SequenceRunner {
 public:
  SequenceRunner(Engine& engine, Component& owner, std::string name, Task task);

  const std::string& name() const { return name_; }
  Component* owner() const { return owner_; }
  bool finished() const { return finished_; }

  /// Ends the sequence; safe from inside the sequence itself (it is then torn down when
  /// it next suspends).
  void Stop();
  /// Resumes the innermost coroutine when its wait is satisfied.
  void ResumeIfDue();
  /// Runs the sequence up to its first wait.
  void RunFirstSteps();
  /// Ends the sequence because one of its coroutines or its wait condition threw; goes to
  /// the engine's error handler with the sequence's name and object.
  void Fail(const std::string& what);
  bool failed() const { return failed_; }

 private:
  friend void detail::SetWait(SequenceRunner*, std::coroutine_handle<>, WaitState);
  friend class Engine;

  bool Due();
  void ResumeCurrent();

  enum class Kind { NextFrame, Game, Real, Condition };

  Engine* engine_;
  Component* owner_;
  std::string name_;
  Task root_;
  std::coroutine_handle<> current_;
  Kind kind_ = Kind::NextFrame;
  double deadline_ = 0.0;
  std::uint64_t suspendedFrame_ = 0;
  std::function<bool()> condition_;
  bool running_ = false;
  bool finished_ = false;
  bool stopRequested_ = false;
  bool failed_ = false;
};

/// A call scheduled by method name for a game time.
struct DelayedCall {
  Component* owner = nullptr;
  std::string method;
  double dueGameTime = 0.0;
  std::function<void()> call;
  bool cancelled = false;
};

}  // namespace bv
