/*
 * Implements what a component does for itself: switching on and off, running named sequences and
 * scheduling delayed calls. The engine owns the sequence runners and delayed calls, while the
 * component keeps plain pointers to its own so that it can stop or query them by name. Those
 * pointers have to leave the component's lists before the engine frees what they point to.
 */
#include "platform/engine/component.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bv {

Component::~Component() {
  // A component never attached to an object has no engine to leave.
  if (object_ != nullptr) {
    object_->engine().UnregisterComponent(*this);
  }
}

Engine& Component::engine() const {
  return object_->engine();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) {
    return;
  }
  enabled_ = enabled;
  // Only the wish is stored here: no hook runs while the object is inactive or Awake is still to
  // come.
  if (destroyed_ || object_ == nullptr || !object_->activeInHierarchy() || !awoken_) {
    return;
  }
  Engine& e = engine();
  if (enabled && !enableCalled_) {
    // Set before OnEnable runs, so a nested SetEnabled call sees the new state and the two hooks
    // stay paired.
    enableCalled_ = true;
    e.OnComponentEnabled(*this);
    OnEnable();
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    e.OnComponentDisabled(*this);
    OnDisable();
  }
}

bool Component::StartSequence(std::string name, Task task) {
  if (!task.Valid()) {
    LogError("engine", "sequence " + name + " has no coroutine");
    return false;
  }
  if (destroyed_ || object_ == nullptr || !object_->activeInHierarchy()) {
    LogWarning("engine", "sequence " + name + " not started: '" +
                             (object_ != nullptr ? object_->name() : std::string("?")) +
                             "' is inactive or destroyed");
    return false;
  }
  SequenceRunner* runner = engine().AddSequence(*this, std::move(name), std::move(task));
  // The runner can still be read after ending in its first steps, since the engine frees finished
  // runners only at the end of a frame.
  return !runner->finished();
}

void Component::StopSequence(std::string_view name) {
  // Looping over a copy stays valid even if stopping a runner changes sequences_.
  const std::vector<SequenceRunner*> copy = sequences_;
  for (SequenceRunner* r : copy) {
    if (r->name() == name) {
      r->Stop();
    }
  }
}

void Component::StopAllSequences() {
  const std::vector<SequenceRunner*> copy = sequences_;
  for (SequenceRunner* r : copy) {
    r->Stop();
  }
}

bool Component::IsSequenceRunning(std::string_view name) const {
  return std::any_of(sequences_.begin(), sequences_.end(), [name](const SequenceRunner* r) {
    return r->name() == name && !r->finished();
  });
}

void Component::Invoke(std::string method, double gameSeconds) {
  const Operation* op = engine().operations().Find(TypeName(), method);
  if (op == nullptr || op->kind != ArgKind::None) {
    LogError("engine",
             "delayed call of unknown operation " + std::string(TypeName()) + "." + method);
    return;
  }
  auto call = op->call;
  // Capturing this is sound because unregistering a component cancels its delayed calls.
  Invoke(std::move(method), gameSeconds, [this, call] { call(*this, OpArg{}); });
}

void Component::Invoke(std::string method, double gameSeconds, std::function<void()> call) {
  if (destroyed_ || object_ == nullptr) {
    return;
  }
  DelayedCall* d = engine().AddDelayedCall(*this, std::move(method), gameSeconds, std::move(call));
  delayedCalls_.push_back(d);
}

void Component::CancelInvoke(std::string_view method) {
  for (DelayedCall* d : delayedCalls_) {
    if (d->method == method) {
      // The engine still owns the call. The mark keeps it from running, and the engine drops it at
      // the end of the frame.
      d->cancelled = true;
    }
  }
  delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                     [](const DelayedCall* d) { return d->cancelled; }),
                      delayedCalls_.end());
}

void Component::CancelAllInvokes() {
  for (DelayedCall* d : delayedCalls_) {
    d->cancelled = true;
  }
  delayedCalls_.clear();
}

bool Component::IsInvoking(std::string_view method) const {
  return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [method](const DelayedCall* d) {
    return d->method == method && !d->cancelled;
  });
}

}  // namespace bv
