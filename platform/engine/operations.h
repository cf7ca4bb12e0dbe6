#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/engine/task.h"

namespace bv {

class Component;

/// The argument of a bound operation, as a button or the automation driver passes it.
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };

std::string_view ArgKindName(ArgKind kind);

/// A public operation of a component type, callable by name: scene builders wire buttons
/// through these, the automation driver calls them, and the reward dispatch starts result
/// sequences through them.
struct Operation {
  ArgKind kind = ArgKind::None;
  /// True when calling it starts a timed sequence named after the method.
  bool isSequence = false;
  std::function<void(Component&, const OpArg&)> call;
};

class OperationRegistry {
 public:
  template <typename T>
  void Register(std::string type, std::string method, void (T::*fn)()) {
    Add(type, method, ArgKind::None, false,
        [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
  }
  template <typename T>
  void Register(std::string type, std::string method, void (T::*fn)(bool)) {
    Add(type, method, ArgKind::Bool, false,
        [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<bool>(a)); });
  }
  template <typename T>
  void Register(std::string type, std::string method, void (T::*fn)(int)) {
    Add(type, method, ArgKind::Int, false,
        [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); });
  }
  template <typename T>
  void Register(std::string type, std::string method, void (T::*fn)(float)) {
    Add(type, method, ArgKind::Float, false,
        [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); });
  }
  template <typename T>
  void Register(std::string type, std::string method, void (T::*fn)(const std::string&)) {
    Add(type, method, ArgKind::String, false,
        [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
  }
  /// A sequence with no argument; calling it starts the sequence named `method`.
  template <typename T>
  void RegisterSequence(std::string type, std::string method, Task (T::*fn)()) {
    std::string name = method;
    Add(type, method, ArgKind::None, true,
        [fn, name](Component& c, const OpArg&) { StartOn(c, name, (static_cast<T&>(c).*fn)()); });
  }
  /// A result sequence taking a bool (the reward dispatch passes the ad's outcome).
  template <typename T>
  void RegisterSequence(std::string type, std::string method, Task (T::*fn)(bool)) {
    std::string name = method;
    Add(type, method, ArgKind::Bool, true, [fn, name](Component& c, const OpArg& a) {
      StartOn(c, name, (static_cast<T&>(c).*fn)(std::get<bool>(a)));
    });
  }

  const Operation* Find(std::string_view type, std::string_view method) const;

  /// Calls `method` on `target` with `arg`, converting a numeric argument between int and
  /// float when the operation asks for the other. Returns false with a reason when the
  /// operation is unknown or the argument does not fit.
  bool Call(Component& target, std::string_view method, const OpArg& arg,
            std::string* error = nullptr) const;

 private:
  static void StartOn(Component& c, const std::string& name, Task task);
  void Add(const std::string& type, const std::string& method, ArgKind kind, bool isSequence,
           std::function<void(Component&, const OpArg&)> call);

  // Keyed by "Type.Method".
  std::map<std::string, Operation, std::less<>> operations_;
};

}  // namespace bv
