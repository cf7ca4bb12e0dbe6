#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace bv {

/// What a driver command answers: ok with extra fields, or an error in words.
struct CommandReply {
  bool ok = true;
  std::string error;
  nlohmann::json fields = nlohmann::json::object();

  static CommandReply Ok(nlohmann::json fields = nlohmann::json::object()) {
    return CommandReply{true, {}, std::move(fields)};
  }
  static CommandReply Fail(std::string why) { return CommandReply{false, std::move(why), {}}; }
};

/// A command gets the whole request object (with its "cmd" field).
using CommandHandler = std::function<CommandReply(const nlohmann::json& request)>;

/// The automation driver's commands by name. Platform layers add their own commands
/// (driving, ads, network…) through this table.
class CommandRegistry {
 public:
  /// A command that takes the named fields besides "cmd": the driver refuses a request with
  /// any other field before the handler runs (a misspelt field is never silently ignored).
  void Add(std::string name, std::vector<std::string> fields, CommandHandler handler) {
    commands_[std::move(name)] = Entry{std::move(handler), std::move(fields)};
  }
  /// A command whose fields the registry does not check.
  void Add(std::string name, CommandHandler handler) {
    commands_[std::move(name)] = Entry{std::move(handler), std::nullopt};
  }
  const CommandHandler* Find(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second.handler;
  }
  /// The first field of `request` that the named command does not take, if any.
  std::optional<std::string> UnknownField(std::string_view name,
                                          const nlohmann::json& request) const {
    auto it = commands_.find(name);
    if (it == commands_.end() || !it->second.fields || !request.is_object()) {
      return std::nullopt;
    }
    const std::vector<std::string>& fields = *it->second.fields;
    for (const auto& [key, value] : request.items()) {
      if (key != "cmd" && std::find(fields.begin(), fields.end(), key) == fields.end()) {
        return key;
      }
    }
    return std::nullopt;
  }

 private:
  struct Entry {
    CommandHandler handler;
    std::optional<std::vector<std::string>> fields;
  };
  std::map<std::string, Entry, std::less<>> commands_;
};

}  // namespace bv
