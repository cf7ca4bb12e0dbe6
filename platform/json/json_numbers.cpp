/*
 * Narrows JSON numbers to 32-bit types, with an empty optional for a value that does not fit; each
 * range check comes before its cast, since an out-of-range float cast is undefined.
 */
#include "platform/json/json_numbers.h"

#include <cmath>
#include <limits>

namespace bv {

std::optional<std::int32_t> JsonToInt32(const nlohmann::json& value) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // Must come before the next test, because is_number_integer is true for unsigned values too.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    return u <= static_cast<std::uint64_t>(kMax) ? std::optional(static_cast<std::int32_t>(u))
                                                 : std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    return i >= kMin && i <= kMax ? std::optional(static_cast<std::int32_t>(i)) : std::nullopt;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Compared as doubles before any cast: both bounds are exact in a double.
    if (!std::isfinite(d) || std::trunc(d) != d || d < kMin || d > kMax) {
      return std::nullopt;
    }
    // Whole by now: 3.0 gives 3, while 3.5 and 2147483648.0 were refused above.
    return static_cast<std::int32_t>(d);
  }
  return std::nullopt;
}

std::optional<float> JsonToFloat(const nlohmann::json& value) {
  if (!value.is_number()) {
    return std::nullopt;
  }
  const double d = value.get<double>();
  // NaN needs isfinite, as comparing it with the limit gives false.
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  return static_cast<float>(d);
}

}  // namespace bv
