/*
 * Drives the engine from text: each line read is a JSON command, and each gets one JSON line back.
 * Run reads the lines and passes them to HandleLine, which parses, finds the handler in
 * `commands_`, refuses unknown fields, runs the handler and turns its CommandReply into text. The
 * constructor fills the table through AddCoreCommands. Commands that pass time do so through
 * StepFrame, one fixed frame at a time on a virtual clock. The `quit` command or the host's quit
 * request sets `quitting_`, which ends Run.
 */
#include "platform/automation/automation_driver.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>

#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/json/json_numbers.h"
#include "platform/settings/settings_store.h"

namespace bv {

using nlohmann::json;

json ToJson(const glm::vec2& v) {
  return json::array({v.x, v.y});
}
json ToJson(const glm::vec3& v) {
  return json::array({v.x, v.y, v.z});
}
json ToJson(const glm::vec4& v) {
  return json::array({v.x, v.y, v.z, v.w});
}

namespace {

constexpr double kMaxUntilSeconds = 3600.0;

// Reads a field that must be present with the given JSON type.
bool Require(const json& request, const char* field, json::value_t type, std::string& error) {
  auto it = request.find(field);
  if (it == request.end()) {
    error = std::string("missing field \"") + field + "\"";
    return false;
  }
  // number_float here stands for any number. The parser gives 5 an integer type, so an exact type
  // match would refuse a request for 5 frames.
  const bool numberWanted = type == json::value_t::number_float;
  if (numberWanted ? !it->is_number() : it->type() != type) {
    error = std::string("field \"") + field + "\" has the wrong type";
    return false;
  }
  return true;
}

// Equality for `until`: numbers within a small tolerance, everything else exactly.
bool JsonMatches(const json& actual, const json& expected) {
  if (actual.is_number() && expected.is_number()) {
    // The tolerance absorbs float rounding: 0.1F widens to about 0.1000000015, which must still
    // match a 0.1 in the request.
    return std::abs(actual.get<double>() - expected.get<double>()) <= 1e-4;
  }
  // Going element by element gives vectors such as a position the same tolerance. Arrays of
  // different lengths, and numbers inside objects, fall through to the exact comparison.
  if (actual.is_array() && expected.is_array() && actual.size() == expected.size()) {
    for (std::size_t i = 0; i < actual.size(); ++i) {
      if (!JsonMatches(actual[i], expected[i])) {
        return false;
      }
    }
    return true;
  }
  return actual == expected;
}

// The single argument of `invoke`, read exactly as the operation takes it: a number that the
// parameter cannot hold (2^40 or 1e30 for an int, 2.5 for an int, 1e300 for a float) is
// refused rather than converted.
bool InvokeArgument(const json& request, ArgKind kind, OpArg& arg, std::string& error) {
  const auto args = request.find("args");
  if (args != request.end() && !args->is_array()) {
    error = "args must be a list";
    return false;
  }
  // A missing `args` counts as an empty list, so an operation without an argument can be invoked
  // either way.
  const std::size_t count = args == request.end() ? 0 : args->size();
  if (kind == ArgKind::None) {
    if (count != 0) {
      error = "takes no argument";
      return false;
    }
    return true;
  }
  if (count != 1) {
    error = std::string("takes one ") + std::string(ArgKindName(kind)) + " argument";
    return false;
  }
  // The count is 1 at this point, so `args` is known to be present and to have a first element.
  const json& a = (*args)[0];
  switch (kind) {
    case ArgKind::Bool:
      if (a.is_boolean()) {
        arg = a.get<bool>();
        return true;
      }
      error = "takes true or false";
      return false;
    case ArgKind::Int:
      if (const auto i = JsonToInt32(a)) {
        arg = static_cast<int>(*i);
        return true;
      }
      error = "takes a whole number from -2147483648 to 2147483647";
      return false;
    case ArgKind::Float:
      if (const auto f = JsonToFloat(a)) {
        arg = *f;
        return true;
      }
      error = "takes a finite number within the float range";
      return false;
    case ArgKind::String:
      if (a.is_string()) {
        arg = a.get<std::string>();
        return true;
      }
      error = "takes a string";
      return false;
    case ArgKind::None:
      break;
  }
  return true;
}

}  // namespace

AutomationDriver::AutomationDriver(Engine& engine, VirtualClock& clock, double frameSeconds)
    : engine_(engine), clock_(clock), frameSeconds_(frameSeconds) {
  AddCoreCommands();
}

void AutomationDriver::AddObjectInspector(ObjectInspector inspector) {
  inspectors_.push_back(std::move(inspector));
}

// The time-passing commands all come through here. The clock moves before the engine runs, so the
// frame is run at the advanced time.
void AutomationDriver::StepFrame() {
  clock_.Advance(frameSeconds_);
  engine_.RunFrame();
}

json AutomationDriver::TimeFields() const {
  const TimeState& t = engine_.time();
  return json{{"frame", t.frame}, {"realTime", t.realTime}, {"gameTime", t.gameTime}};
}

// Builds the snapshot that both `object` and `until` use, so a property seen in one can be waited
// for in the other under the same name. Position and rotation are in world space, while the scale
// is the object's own local one.
json AutomationDriver::DescribeObject(const GameObject& object) const {
  json reply{{"exists", true},
             {"active", object.activeSelf()},
             {"activeInHierarchy", object.activeInHierarchy()},
             {"tag", object.tag()}};
  json components = json::array();
  for (const auto& c : object.components()) {
    components.push_back(std::string(c->TypeName()));
  }
  reply["components"] = components;
  reply["position"] = ToJson(object.WorldPosition());
  reply["rotation"] = ToJson(EulerDegreesFromQuat(object.WorldRotation()));
  reply["localScale"] = ToJson(object.local().scale);
  // Inspectors run in the order they were added and after the built-in fields, so one can add to
  // the reply or overwrite what is already there.
  for (const auto& inspect : inspectors_) {
    inspect(object, reply);
  }
  return reply;
}

// Steps frames until a condition holds or `seconds` of the engine's real time have passed. The
// condition is tested before the first step, so one that already holds costs no frame, and with a
// limit of 0 this is a plain check. When both `scene` and `path` are given, `scene` decides. A
// timeout is a failure that still reports the time fields and `elapsed`.
CommandReply AutomationDriver::Until(const json& request) {
  std::string error;
  if (!Require(request, "seconds", json::value_t::number_float, error)) {
    return CommandReply::Fail(error);
  }
  const double limit = request["seconds"].get<double>();
  // A longer wait would hold every later command for hours of virtual time.
  if (!(limit >= 0.0 && limit <= kMaxUntilSeconds)) {
    return CommandReply::Fail("seconds must be from 0 to 3600");
  }
  std::function<bool()> reached;
  if (request.contains("scene")) {
    if (!request["scene"].is_string()) {
      return CommandReply::Fail("field \"scene\" has the wrong type");
    }
    const std::string scene = request["scene"].get<std::string>();
    reached = [this, scene] { return engine_.activeSceneName() == scene; };
  } else if (request.contains("path")) {
    if (!Require(request, "path", json::value_t::string, error) ||
        !Require(request, "prop", json::value_t::string, error) || !request.contains("equals")) {
      // An empty `error` means both Require calls passed, so `equals` must be the missing field.
      return CommandReply::Fail(error.empty() ? "missing field \"equals\"" : error);
    }
    const std::string path = request["path"].get<std::string>();
    const std::string prop = request["prop"].get<std::string>();
    const json& expected = request["equals"];
    // The object is looked up again for each test, since a frame may create or destroy it and a
    // kept pointer could dangle. An absent object is described by `exists` false alone, so a wait
    // for it to vanish can succeed, while a wait on another property goes on until the object
    // appears.
    reached = [this, path, prop, expected] {
      const GameObject* object = engine_.FindPath(path);
      json described = object != nullptr ? DescribeObject(*object) : json{{"exists", false}};
      auto it = described.find(prop);
      return it != described.end() && JsonMatches(*it, expected);
    };
  } else {
    return CommandReply::Fail("until needs \"scene\" or \"path\", \"prop\" and \"equals\"");
  }
  const double start = engine_.time().realTime;
  while (!reached()) {
    // The small allowance keeps rounding in summed frame times from costing an extra frame: ten
    // steps of 0.1 can add up to 0.9999999999999999, which has to count as 1 second.
    if (engine_.time().realTime - start >= limit - 1e-9) {
      CommandReply reply =
          CommandReply::Fail("condition not reached within " + std::to_string(limit) + " s");
      reply.fields = TimeFields();
      reply.fields["elapsed"] = engine_.time().realTime - start;
      return reply;
    }
    StepFrame();
    // Leaves the wait as soon as the host wants to quit, so that shutdown is not held up until the
    // limit. HandleLine asks the same question again and sets `quitting_`.
    if (quitRequested_ && quitRequested_()) {
      break;
    }
  }
  json fields = TimeFields();
  fields["elapsed"] = engine_.time().realTime - start;
  return CommandReply::Ok(fields);
}

// Registers the built-in commands. Each entry lists the fields it accepts, and HandleLine refuses
// others before the handler runs; required fields and their types are checked by the handlers
// themselves. The handlers capture `this`, so the driver must stay at the same address while its
// command table is in use.
void AutomationDriver::AddCoreCommands() {
  commands_.Add("step", {"frames"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "frames", json::value_t::number_float, error)) {
      return CommandReply::Fail(error);
    }
    // Read as a double so that 2.5 or 1e12 reaches the check below as sent; reading an integer
    // would cut or wrap it first.
    const double frames = request["frames"].get<double>();
    if (frames < 0 || frames > 10'000'000 || std::floor(frames) != frames) {
      return CommandReply::Fail("frames must be a whole number from 0 to 10000000");
    }
    for (long i = 0; i < static_cast<long>(frames) && !quitting_; ++i) {
      StepFrame();
    }
    return CommandReply::Ok(TimeFields());
  });
  commands_.Add("advance", {"seconds"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "seconds", json::value_t::number_float, error)) {
      return CommandReply::Fail(error);
    }
    const double seconds = request["seconds"].get<double>();
    if (!(seconds >= 0) || seconds > 1e6) {
      return CommandReply::Fail("seconds must be from 0 to 1000000");
    }
    // Rounds to the nearest whole frame, so the time passed can differ a little from the request.
    // With 0.02 s frames, 0.025 s runs one frame and 0.005 s runs none; the time fields in the
    // reply show where the clock really stands.
    const long frames = std::lround(seconds / frameSeconds_);
    for (long i = 0; i < frames; ++i) {
      StepFrame();
    }
    return CommandReply::Ok(TimeFields());
  });
  commands_.Add("until", {"seconds", "scene", "path", "prop", "equals"},
                [this](const json& request) { return Until(request); });
  commands_.Add("scene", {}, [this](const json&) {
    return CommandReply::Ok(json{{"scene", engine_.activeSceneName()}});
  });
  commands_.Add("load", {"scene"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "scene", json::value_t::string, error)) {
      return CommandReply::Fail(error);
    }
    const std::string name = request["scene"].get<std::string>();
    if (!engine_.LoadScene(name)) {
      return CommandReply::Fail("unknown scene \"" + name + "\"");
    }
    return CommandReply::Ok();
  });
  commands_.Add("game.set", {"field", "value"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "field", json::value_t::string, error) || !request.contains("value")) {
      return CommandReply::Fail(error.empty() ? "missing field \"value\"" : error);
    }
    // The reader and writer of the game state are set separately from the driver. Without a writer
    // this command fails, while `state` without a reader still answers, with `gameManager` null.
    if (!gameState_.write) {
      return CommandReply::Fail("the game state is not available");
    }
    if (!gameState_.write(request["field"].get<std::string>(), request["value"], error)) {
      return CommandReply::Fail(error);
    }
    return CommandReply::Ok();
  });
  commands_.Add("state", {}, [this](const json&) {
    const Environment& env = engine_.environment();
    // Sound is optional here: with no audio service, `audioPaused` is reported as false and the
    // command still succeeds.
    const AudioSystem* audio = engine_.GetService<AudioSystem>();
    json fields{{"scene", engine_.activeSceneName()},
                {"timeScale", engine_.timeScale()},
                {"qualityLevel", env.qualityLevel},
                {"sunIntensity", env.sunIntensity},
                {"ambientColor", ToJson(env.ambientColor)},
                {"skybox", env.skybox},
                {"screenAwake", env.screenAwake},
                {"audioPaused", audio != nullptr && audio->paused()}};
    fields["gameManager"] = gameState_.read ? gameState_.read() : json(nullptr);
    return CommandReply::Ok(fields);
  });
  commands_.Add("quit", {}, [this](const json&) {
    // This only sets the flag, so the reply to `quit` is still written; Run then stops before it
    // reads another line.
    quitting_ = true;
    return CommandReply::Ok();
  });
  commands_.Add("object", {"path"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "path", json::value_t::string, error)) {
      return CommandReply::Fail(error);
    }
    const GameObject* object = engine_.FindPath(request["path"].get<std::string>());
    if (object == nullptr) {
      // A missing object is a valid answer here, unlike in `children`, which fails on an unknown
      // path.
      return CommandReply::Ok(json{{"exists", false}});
    }
    return CommandReply::Ok(DescribeObject(*object));
  });
  commands_.Add("children", {"path"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "path", json::value_t::string, error)) {
      return CommandReply::Fail(error);
    }
    const std::string path = request["path"].get<std::string>();
    const GameObject* object = engine_.FindPath(path);
    if (object == nullptr) {
      return CommandReply::Fail("no object at \"" + path + "\"");
    }
    json names = json::array();
    for (const auto& child : object->children()) {
      // A destroyed child can still be in its parent's list, so it is filtered out here.
      if (!child->IsDestroyed()) {
        names.push_back(child->name());
      }
    }
    return CommandReply::Ok(json{{"names", names}});
  });
  commands_.Add("tagged", {"tag"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "tag", json::value_t::string, error)) {
      return CommandReply::Fail(error);
    }
    json paths = json::array();
    for (const GameObject* o : engine_.FindAllWithTag(request["tag"].get<std::string>(), true)) {
      paths.push_back(o->Path());
    }
    return CommandReply::Ok(json{{"paths", paths}});
  });
  commands_.Add("invoke", {"type", "method", "args"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "type", json::value_t::string, error) ||
        !Require(request, "method", json::value_t::string, error)) {
      return CommandReply::Fail(error);
    }
    const std::string type = request["type"].get<std::string>();
    Component* target = engine_.FindFirstActive(type);
    if (target == nullptr) {
      return CommandReply::Fail("no active component of type " + type);
    }
    const std::string method = request["method"].get<std::string>();
    // The operation has to be found before the argument is read, because its `kind` decides which
    // JSON types and ranges InvokeArgument accepts.
    const Operation* op = engine_.operations().Find(target->TypeName(), method);
    if (op == nullptr) {
      return CommandReply::Fail("no operation '" + method + "' on " + type);
    }
    OpArg arg;
    if (!InvokeArgument(request, op->kind, arg, error)) {
      return CommandReply::Fail(type + "." + method + ": " + error);
    }
    if (!engine_.operations().Call(*target, method, arg, &error)) {
      return CommandReply::Fail(error);
    }
    return CommandReply::Ok();
  });
  commands_.Add("settings.get", {"key", "type"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "key", json::value_t::string, error) ||
        !Require(request, "type", json::value_t::string, error)) {
      return CommandReply::Fail(error);
    }
    SettingsStore* store = engine_.GetService<SettingsStore>();
    if (store == nullptr) {
      return CommandReply::Fail("no settings store");
    }
    const std::string key = request["key"].get<std::string>();
    const std::string type = request["type"].get<std::string>();
    if (type == "int") {
      // `has` tells a stored value apart from whatever the getter returns for a key that is not
      // there.
      return CommandReply::Ok(json{{"has", store->HasKey(key)}, {"value", store->GetInt(key)}});
    }
    if (type == "string") {
      return CommandReply::Ok(json{{"has", store->HasKey(key)}, {"value", store->GetString(key)}});
    }
    return CommandReply::Fail("type must be \"int\" or \"string\"");
  });
  commands_.Add("settings.set", {"key", "type", "value"}, [this](const json& request) {
    std::string error;
    if (!Require(request, "key", json::value_t::string, error) ||
        !Require(request, "type", json::value_t::string, error) || !request.contains("value")) {
      return CommandReply::Fail(error.empty() ? "missing field \"value\"" : error);
    }
    SettingsStore* store = engine_.GetService<SettingsStore>();
    if (store == nullptr) {
      return CommandReply::Fail("no settings store");
    }
    const std::string key = request["key"].get<std::string>();
    const std::string type = request["type"].get<std::string>();
    const json& value = request["value"];
    bool stored = false;
    if (type == "int" && value.is_number()) {
      // The type is already right here, so a value that does not fit, such as 2.5 or 3000000000,
      // gets a message about the range and not the one about types.
      const std::optional<std::int32_t> number = JsonToInt32(value);
      if (!number) {
        return CommandReply::Fail(
            "an int setting holds a whole number from -2147483648 to "
            "2147483647");
      }
      stored = store->SetInt(key, *number);
    } else if (type == "string" && value.is_string()) {
      stored = store->SetString(key, value.get<std::string>());
    } else {
      return CommandReply::Fail("type must be \"int\" with an integer or \"string\" with a string");
    }
    // The reply promises durability: a write acknowledged here survives a kill.
    stored = stored && store->Flush();
    return stored ? CommandReply::Ok() : CommandReply::Fail("the store refused the write");
  });
}

// Turns one line into one reply line. Malformed input, unknown commands, unknown fields and
// standard exceptions thrown by a handler all become replies with `ok` false, so one bad command
// does not end the session.
std::string AutomationDriver::HandleLine(const std::string& line) {
  // Taken before the handler runs, because a command such as `step` moves the frame count on and
  // the observer is told the frame in which the command arrived.
  const std::uint64_t arrivedIn = frame();
  json reply;
  // With exceptions off, broken text gives a discarded value, which the next test turns into an
  // error reply.
  const json request = json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded() || !request.is_object()) {
    reply = json{{"ok", false}, {"error", "malformed command: not a JSON object"}};
  } else if (!request.contains("cmd") || !request["cmd"].is_string()) {
    reply = json{{"ok", false}, {"error", "malformed command: no \"cmd\" string"}};
  } else {
    const std::string name = request["cmd"].get<std::string>();
    const CommandHandler* handler = commands_.Find(name);
    const std::optional<std::string> unknown = commands_.UnknownField(name, request);
    if (handler == nullptr) {
      reply = json{{"ok", false}, {"error", "unknown command \"" + name + "\""}};
    } else if (unknown) {
      reply = json{{"ok", false}, {"error", name + " has no field \"" + *unknown + "\""}};
    } else {
      CommandReply result;
      try {
        result = (*handler)(request);
      } catch (const std::exception& e) {
        result = CommandReply::Fail(std::string("command failed: ") + e.what());
      }
      // A handler that set no fields still needs an object to hold the keys below. `ok` and
      // `error` are written after the handler's fields, so a field of the same name cannot hide
      // the outcome.
      reply = result.fields.is_object() ? result.fields : json::object();
      reply["ok"] = result.ok;
      if (!result.ok) {
        reply["error"] = result.error;
      }
    }
  }
  // Asked after the command, so a quit request raised during its frames stops Run before the next
  // line, while this reply is still returned.
  if (quitRequested_ && quitRequested_()) {
    quitting_ = true;
  }
  if (observer_) {
    // A line that did not parse to an object is passed on as its raw text, so the observer sees
    // rejected input too.
    observer_(arrivedIn, request.is_object() ? request : json(line), reply);
  }
  // An indent of -1 keeps the reply on one line, which the line-by-line exchange depends on. The
  // replace handler puts a substitute character where a string is not valid UTF-8; the default
  // would throw here, outside the try block.
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Serves commands until the input ends or `quitting_` is set, and returns how many lines were
// answered, malformed ones included. The flag is tested before the read, so after a quit it does
// not block waiting for one more line.
int AutomationDriver::Run(std::istream& in, std::ostream& out) {
  int handled = 0;
  std::string line;
  while (!quitting_ && std::getline(in, line)) {
    // Blank lines get no reply and are not counted; the carriage return is in the set so that an
    // empty line with a Windows ending counts as blank.
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      continue;
    }
    // The flush matters to a client that waits for each reply before it sends the next command: a
    // reply left in the buffer would stall both sides.
    out << HandleLine(line) << '\n' << std::flush;
    ++handled;
  }
  return handled;
}

}  // namespace bv
