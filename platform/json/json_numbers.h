#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace bv {

/// Reads a JSON number into a 32-bit integer only when it fits exactly: an integer (signed
/// or unsigned, so 2^64 - 1 never wraps to -1) within the range, or a float that is finite,
/// whole and within the range. Anything else gives nothing; nothing is truncated.
std::optional<std::int32_t> JsonToInt32(const nlohmann::json& value);

/// Reads a JSON number into a float: any number that is finite and within the float
/// range (a double of 1e300 gives nothing rather than an infinity or undefined cast).
std::optional<float> JsonToFloat(const nlohmann::json& value);

}  // namespace bv
