#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/hook_call.h"

namespace bv {

/// Callbacks of a UI control. Firing works on a copy, so a listener may add or remove
/// listeners; an exception from one is reported and the others still run.
template <typename... Args>
class ListenerList {
 public:
  using Fn = std::function<void(Args...)>;

  void Add(Fn fn) {
    if (fn) {
      fns_.push_back(std::move(fn));
    }
  }
  void Clear() { fns_.clear(); }
  std::size_t size() const { return fns_.size(); }

  void Fire(Component& owner, std::string_view what, Args... args) const {
    const std::vector<Fn> snapshot = fns_;
    for (const Fn& fn : snapshot) {
      detail::CallHook(owner, what, [&] { fn(args...); });
    }
  }

 private:
  std::vector<Fn> fns_;
};

}  // namespace bv
