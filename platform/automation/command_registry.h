#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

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
  void Add(std::string name, CommandHandler handler) { handlers_[std::move(name)] = std::move(handler); }
  const CommandHandler* Find(std::string_view name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

}  // namespace bv
