/*
 * Drives one coroutine chain from wait to wait. A suspending coroutine records itself and its wait
 * in the runner; later frames test that wait and resume the innermost coroutine. When the root
 * ends or a stop is requested, the whole chain is destroyed and the runner leaves its owner's
 * list.
 */
#include "platform/engine/sequence_runner.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bv {
namespace {
// Waits end when their deadline is reached to within this margin, so six frames of 1/60 s
// complete a 0.1 s wait despite rounding.
constexpr double kDeadlineSlack = 1e-9;
}  // namespace

namespace detail {

void SetWait(SequenceRunner* runner, std::coroutine_handle<> current, WaitState wait) {
  if (runner == nullptr) {
    LogError("engine", "a wait was awaited outside a running sequence");
    return;
  }
  const TimeState& t = runner->engine_->time();
  runner->current_ = current;
  // Makes a later frame the first to test this wait, so even a zero-second wait takes a frame.
  runner->suspendedFrame_ = t.frame;
  runner->condition_ = nullptr;
  if (std::holds_alternative<WaitNextFrame>(wait)) {
    runner->kind_ = SequenceRunner::Kind::NextFrame;
  } else if (const auto* g = std::get_if<WaitGameFor>(&wait)) {
    runner->kind_ = SequenceRunner::Kind::Game;
    // With game time 2.0, a 0.5 s wait is due at 2.5. A non-finite duration counts as zero, since
    // a NaN or positive infinite deadline would never be reached.
    runner->deadline_ = t.gameTime + (std::isfinite(g->seconds) ? g->seconds : 0.0);
  } else if (const auto* r = std::get_if<WaitRealFor>(&wait)) {
    runner->kind_ = SequenceRunner::Kind::Real;
    runner->deadline_ = t.realTime + (std::isfinite(r->seconds) ? r->seconds : 0.0);
  } else if (auto* c = std::get_if<WaitCondition>(&wait)) {
    runner->kind_ = SequenceRunner::Kind::Condition;
    runner->condition_ = std::move(c->done);
  }
}

}  // namespace detail

SequenceRunner::SequenceRunner(Engine& engine, Component& owner, std::string name, Task task)
    : engine_(&engine), owner_(&owner), name_(std::move(name)), root_(std::move(task)) {}

void SequenceRunner::RunFirstSteps() {
  // Set before the first resume, because waits and awaited child tasks take their runner from this
  // promise.
  root_.handle().promise().runner = this;
  current_ = root_.handle();
  ResumeCurrent();
}

bool SequenceRunner::Due() {
  const TimeState& t = engine_->time();
  switch (kind_) {
    case Kind::NextFrame:
      return t.frame > suspendedFrame_;
    case Kind::Game:
      return t.frame > suspendedFrame_ && t.gameTime + kDeadlineSlack >= deadline_;
    case Kind::Real:
      return t.frame > suspendedFrame_ && t.realTime + kDeadlineSlack >= deadline_;
    case Kind::Condition:
      if (t.frame <= suspendedFrame_ || !condition_) {
        return false;
      }
      // A condition that throws ends the sequence like a throw in its body would.
      try {
        return condition_();
      } catch (const std::exception& e) {
        Fail(e.what());
      } catch (...) {
        Fail("unknown exception");
      }
      return false;
  }
  return false;
}

void SequenceRunner::ResumeIfDue() {
  if (finished_ || running_) {
    return;
  }
  // `Due()` goes first: a throwing condition makes it return false but sets `stopRequested_`,
  // which the second test then sees in the same frame.
  if (Due() || stopRequested_) {
    ResumeCurrent();
  }
}

void SequenceRunner::ResumeCurrent() {
  if (!stopRequested_ && current_ && !current_.done()) {
    const Engine::DispatchScope dispatching(*engine_);
    // While this is set, `Stop` only raises its flag, since destroying a coroutine that is
    // executing is undefined.
    running_ = true;
    current_.resume();
    running_ = false;
  }
  if (stopRequested_ || root_.Done()) {
    finished_ = true;
    condition_ = nullptr;
    current_ = {};
    // Destroying the root frame also destroys the child tasks it holds. `finished_` is already
    // set, so a destructor in there that calls `Stop` returns at once.
    root_ = Task();
    if (owner_ != nullptr) {
      auto& list = owner_->sequences_;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
      owner_ = nullptr;
    }
  }
}

void SequenceRunner::Stop() {
  if (finished_) {
    return;
  }
  stopRequested_ = true;
  if (!running_) {
    ResumeCurrent();  // tears down at once
  }
}

void SequenceRunner::Fail(const std::string& what) {
  failed_ = true;
  // Only flags the end, as the throwing coroutine may still be on the stack; `ResumeCurrent` tears
  // it down after control returns.
  stopRequested_ = true;
  const std::string owner = owner_ != nullptr ? std::string(owner_->TypeName()) + " on '" +
                                                    owner_->gameObject().Path() + "'"
                                              : std::string("a destroyed component");
  // Logged and handed to the crash reporter, as an exception of a hook is.
  engine_->ReportError("sequence " + name_ + " of " + owner, what);
}

}  // namespace bv
