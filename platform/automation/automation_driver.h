#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/automation/command_registry.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace bv {

class SettingsStore;

/// The JSON-lines test driver: one command object per input line, exactly one reply
/// object per line, time advancing only through step, advance and until.
class AutomationDriver {
 public:
  /// Adds the fields of one object to an `object` reply (UI, audio, materials…).
  using ObjectInspector = std::function<void(const GameObject&, nlohmann::json&)>;
  /// Reads every field of the game-state object, and sets one by name.
  struct GameStateAccess {
    std::function<nlohmann::json()> read;
    std::function<bool(const std::string& field, const nlohmann::json& value, std::string& error)>
        write;
  };

  AutomationDriver(Engine& engine, VirtualClock& clock, double frameSeconds);

  CommandRegistry& commands() { return commands_; }
  void AddObjectInspector(ObjectInspector inspector);
  void SetGameStateAccess(GameStateAccess access) { gameState_ = std::move(access); }
  /// The driver stops after the current reply once this returns true (the game quit).
  void SetQuitRequested(std::function<bool()> quitRequested) {
    quitRequested_ = std::move(quitRequested);
  }

  /// Sees every handled command: the frame it arrived in, the request (the raw line as a
  /// string when it was not a JSON object) and the reply. The journal of `--record`.
  using CommandObserver = std::function<void(std::uint64_t frame, const nlohmann::json& command,
                                             const nlohmann::json& reply)>;
  void SetCommandObserver(CommandObserver observer) { observer_ = std::move(observer); }
  /// The number of frames run so far.
  std::uint64_t frame() const { return engine_.time().frame; }

  /// Handles one input line and returns the reply line (without a newline).
  std::string HandleLine(const std::string& line);
  /// Reads commands until end of input or `quit`; returns the number of commands handled.
  int Run(std::istream& in, std::ostream& out);

  bool quitting() const { return quitting_; }
  /// Runs one frame of the virtual clock.
  void StepFrame();

  /// The `object` reply fields for an object (exposed for in-process scenario tests).
  nlohmann::json DescribeObject(const GameObject& object) const;

 private:
  void AddCoreCommands();
  CommandReply Until(const nlohmann::json& request);
  nlohmann::json TimeFields() const;

  Engine& engine_;
  VirtualClock& clock_;
  double frameSeconds_;
  CommandRegistry commands_;
  std::vector<ObjectInspector> inspectors_;
  GameStateAccess gameState_;
  std::function<bool()> quitRequested_;
  CommandObserver observer_;
  bool quitting_ = false;
};

/// Reads a colour as [r, g, b, a] and vectors as lists of floats.
nlohmann::json ToJson(const glm::vec2& v);
nlohmann::json ToJson(const glm::vec3& v);
nlohmann::json ToJson(const glm::vec4& v);

}  // namespace bv
