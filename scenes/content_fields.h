#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// Reading the fields of a content file (route world, checkpoint levels): each reader stops at
// the first fault and reports it as one line naming where in the file it is, e.g.
// `levels[3].time is 9000, outside 10 .. 900`.
namespace bv::content {

/// A fault in a content file; thrown only while a reader runs, which turns it into its line.
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what);

/// The whole text of a content file, or nothing with `error` set to "<file>: cannot be read".
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string& error);

/// The content read from `file` by `parse(text, source, error)`, which names the file as
/// its source; nothing, with `error` set, when the file cannot be read.
template <typename Parse>
auto ParseFile(const std::filesystem::path& file, std::string& error, Parse parse)
    -> decltype(parse(std::string(), std::string(), error)) {
  const std::optional<std::string> text = ReadFile(file, error);
  if (!text) {
    return std::nullopt;
  }
  return parse(*text, file.string(), error);
}

/// What `read()` returns, or nothing with `error` set to "<source>: <fault>" when it stops at
/// a content fault (or at JSON the parser refused).
template <typename Read>
auto ReadOrReport(const std::string& source, std::string& error, Read read)
    -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const std::exception& e) {
    error = source + ": " + e.what();
  }
  return std::nullopt;
}

/// The member `field` of `object`; fails when `object` is no object or lacks it.
const nlohmann::json& Field(const nlohmann::json& object, const char* field,
                            const std::string& where);
/// A finite number within low .. high.
float Number(const nlohmann::json& value, const std::string& where, float low, float high);
/// The number `field`, or `fallback` when absent.
float NumberOr(const nlohmann::json& object, const char* field, const std::string& where,
               float fallback, float low, float high);
/// The true/false `field`, or `fallback` when absent.
bool BoolOr(const nlohmann::json& object, const char* field, const std::string& where,
            bool fallback);
/// The string `field`, which must not be empty; `what` says what it is in the error
/// ("a name", "a text").
std::string NonEmptyString(const nlohmann::json& object, const char* field,
                           const std::string& where, const char* what);

}  // namespace bv::content
