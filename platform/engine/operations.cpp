/*
 * Keeps component operations in a map under "Type.Method" and calls them by name. A call looks up
 * the target's type name and the method, fits the argument to the kind the operation declares, and
 * only then runs the stored function, which casts the component to its concrete type and invokes
 * the member. For a sequence, that function creates the task and hands it to the component to
 * start.
 */
#include "platform/engine/operations.h"

#include <cmath>

#include "platform/engine/component.h"
#include "platform/engine/log.h"

namespace bv {

std::string_view ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "none";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::String:
      return "string";
  }
  return "?";
}

void OperationRegistry::Add(const std::string& type, const std::string& method, ArgKind kind,
                            bool isSequence, std::function<void(Component&, const OpArg&)> call) {
  // Registering the same type and method again replaces the earlier entry.
  operations_[type + "." + method] = Operation{kind, isSequence, std::move(call)};
}

void OperationRegistry::StartOn(Component& c, const std::string& name, Task task) {
  c.StartSequence(name, std::move(task));
}

const Operation* OperationRegistry::Find(std::string_view type, std::string_view method) const {
  std::string key;
  key.reserve(type.size() + method.size() + 1);
  key.append(type).append(".").append(method);
  auto it = operations_.find(key);
  return it == operations_.end() ? nullptr : &it->second;
}

namespace {

// Fits `arg` to `kind`; numbers convert between int and float, nothing else converts.
bool Coerce(ArgKind kind, const OpArg& arg, OpArg& out) {
  switch (kind) {
    case ArgKind::None:
      // An operation without an argument accepts whatever is passed and discards it.
      out = std::monostate{};
      return true;
    case ArgKind::Bool:
      if (const bool* b = std::get_if<bool>(&arg)) {
        out = *b;
        return true;
      }
      return false;
    case ArgKind::Int:
      if (const int* i = std::get_if<int>(&arg)) {
        out = *i;
        return true;
      }
      // Only a whole float inside the int range converts; casting 1e30 or 2.5 would be
      // undefined or silently truncated.
      if (const float* f = std::get_if<float>(&arg); f != nullptr && std::isfinite(*f) &&
                                                     std::trunc(*f) == *f && *f >= -2147483648.0F &&
                                                     *f < 2147483648.0F) {
        // 2147483648.0F is exactly 2^31; the largest int has no exact float, so the upper bound is
        // strict. 3.0 becomes 3, while 2.5 is refused.
        out = static_cast<int>(*f);
        return true;
      }
      return false;
    case ArgKind::Float:
      if (const float* f = std::get_if<float>(&arg)) {
        out = *f;
        return true;
      }
      if (const int* i = std::get_if<int>(&arg)) {
        // Large values can round: 16777217 (2^24 + 1) arrives as 16777216.
        out = static_cast<float>(*i);
        return true;
      }
      return false;
    case ArgKind::String:
      if (const std::string* s = std::get_if<std::string>(&arg)) {
        out = *s;
        return true;
      }
      return false;
  }
  return false;
}

}  // namespace

bool OperationRegistry::Call(Component& target, std::string_view method, const OpArg& arg,
                             std::string* error) const {
  const Operation* op = Find(target.TypeName(), method);
  if (op == nullptr) {
    if (error != nullptr) {
      *error = "no operation '" + std::string(method) + "' on " + std::string(target.TypeName());
    }
    return false;
  }
  OpArg fitted;
  if (!Coerce(op->kind, arg, fitted)) {
    if (error != nullptr) {
      *error = std::string(target.TypeName()) + "." + std::string(method) + " takes " +
               std::string(ArgKindName(op->kind));
    }
    return false;
  }
  // `fitted` now holds the alternative that the kind names, so the `std::get` in the stored
  // function finds its type. For a sequence, true means it was handed over to start, not that it
  // finished.
  op->call(target, fitted);
  return true;
}

}  // namespace bv
