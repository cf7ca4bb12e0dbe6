/*
 * Accepts or refuses event names using plain ASCII ranges, so the answer does not change with the
 * locale.
 */
#include "platform/analytics/event_name_rules.h"

namespace bv {
namespace {
bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

bool IsValidEventName(std::string_view name) {
  // The empty test must precede front(), which is undefined on an empty view.
  if (name.empty() || name.size() > kMaxEventNameLength || !IsAsciiLetter(name.front())) {
    return false;
  }
  for (char c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
      return false;
    }
  }
  return true;
}

}  // namespace bv
