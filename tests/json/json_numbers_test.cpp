/*
 * Checks that a JSON value becomes an int32 only when it fits exactly and a float only when it is
 * a number within range, and that everything refused comes back as nullopt.
 */
#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "platform/json/json_numbers.h"

namespace bv {
namespace {

using nlohmann::json;

TEST(JsonNumbers, AnIntIsReadOnlyWhenItFitsExactly) {
  struct Case {
    json value;
    std::optional<std::int32_t> expected;
  };
  // What counts is the number, not how it is stored: the double 2147483647.0 is accepted, while
  // the same value plus 0.5 or plus 1 is refused.
  const Case cases[] = {
      {json(2147483647), 2147483647},
      {json(-2147483648LL), std::numeric_limits<std::int32_t>::min()},
      {json(2147483648LL), std::nullopt},
      {json(-2147483649LL), std::nullopt},
      {json(4294967297LL), std::nullopt},             // would read back as 1 if truncated
      {json(18446744073709551615ULL), std::nullopt},  // would wrap to -1
      {json::parse("18446744073709551615"), std::nullopt},
      {json(-7.0), -7},
      {json(2147483647.0), 2147483647},
      {json(2147483647.5), std::nullopt},
      {json(2147483648.0), std::nullopt},
      {json(0.5), std::nullopt},
      {json(1e30), std::nullopt},
      {json(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
      {json(true), std::nullopt},
      {json("3"), std::nullopt},
      {json(nullptr), std::nullopt},
  };
  for (const Case& c : cases) {
    // A failing NaN case prints as null, since dump writes non-finite numbers that way, so it
    // looks like the nullptr case.
    EXPECT_EQ(JsonToInt32(c.value), c.expected) << c.value.dump();
  }
}

TEST(JsonNumbers, AFloatIsReadWithinTheFloatRange) {
  const double largest = std::numeric_limits<float>::max();
  EXPECT_EQ(JsonToFloat(json(2)), 2.0F);
  EXPECT_EQ(JsonToFloat(json(-0.25)), -0.25F);
  EXPECT_EQ(JsonToFloat(json(largest)), std::numeric_limits<float>::max());
  EXPECT_EQ(JsonToFloat(json(-largest)), -std::numeric_limits<float>::max());
  for (const json& refused : {json(1e300), json(-1e39), json(false), json("1"), json::array()}) {
    EXPECT_EQ(JsonToFloat(refused), std::nullopt) << refused.dump();
  }
}

}  // namespace
}  // namespace bv
