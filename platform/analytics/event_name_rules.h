#pragma once

#include <string_view>

namespace bv {

/// Longest event name the analytics service accepts, in characters.
inline constexpr std::size_t kMaxEventNameLength = 40;

/// 1 to 40 characters of ASCII letters, digits and underscores, starting with a letter.
bool IsValidEventName(std::string_view name);

}  // namespace bv
