/*
 * Checked access to JSON members, plus reading a file's text. Faults in the content leave through
 * Fail as a ContentError, whereas ReadFile reports through `error` and an empty result. The
 * optional readers use their fallback only when the member is absent; one that is present with the
 * wrong type still fails.
 */
#include "scenes/content_fields.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace bv::content {

using nlohmann::json;

void Fail(const std::string& what) {
  throw ContentError(what);
}

// Binary mode keeps the bytes as they are in the file, with no line-end translation.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const json& Field(const json& object, const char* field, const std::string& where) {
  if (!object.is_object()) {
    Fail(where + " is not an object");
  }
  auto it = object.find(field);
  if (it == object.end()) {
    Fail(where + " has no \"" + field + "\"");
  }
  return *it;
}

float Number(const json& value, const std::string& where, float low, float high) {
  if (!value.is_number()) {
    Fail(where + " is not a number");
  }
  const double v = value.get<double>();
  // The check runs on the double, before narrowing, so a value just past a limit cannot round onto
  // it and pass. Both limits are themselves allowed.
  if (!std::isfinite(v) || v < low || v > high) {
    std::ostringstream s;
    s << where << " is " << v << ", outside " << low << " .. " << high;
    Fail(s.str());
  }
  return static_cast<float>(v);
}

float NumberOr(const json& object, const char* field, const std::string& where, float fallback,
               float low, float high) {
  auto it = object.find(field);
  // The fallback is returned without a range check, so callers must pass a sensible one.
  return it == object.end() ? fallback : Number(*it, where + "." + field, low, high);
}

bool BoolOr(const json& object, const char* field, const std::string& where, bool fallback) {
  auto it = object.find(field);
  if (it == object.end()) {
    return fallback;
  }
  // Numbers are not converted: 0 or 1 fails.
  if (!it->is_boolean()) {
    Fail(where + "." + field + " is not true or false");
  }
  return it->get<bool>();
}

std::string NonEmptyString(const json& object, const char* field, const std::string& where,
                           const char* what) {
  const json& v = Field(object, field, where);
  if (!v.is_string() || v.get<std::string>().empty()) {
    Fail(where + "." + field + " is not " + what);
  }
  return v.get<std::string>();
}

}  // namespace bv::content
