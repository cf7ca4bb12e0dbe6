/*
 * Turns the argument list into a CommandLine by looking each argument up in a table of options. A
 * matching row says whether the next argument is its value, and its function stores the result or
 * refuses it. The first bad argument ends the parse with no result, so callers never get a
 * half-filled CommandLine. Rules that involve several options are checked after the loop, which
 * makes the order of the options irrelevant to them.
 */
#include "app/command_line.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace bv {
namespace {

// One command-line option: a flag, or an option that takes the next argument as its value.
// A new option is one more row of kOptions.
struct Option {
  std::string_view name;
  bool takesValue;
  // Applies the option; false with `error` set when the value is unusable.
  bool (*apply)(CommandLine& line, const std::string& value, std::string& error);
};

bool Seconds(CommandLine& line, const std::string& v, std::string& error) {
  char* end = nullptr;
  const double dt = std::strtod(v.c_str(), &end);
  // An unmoved end means no number was read, as with empty text, and a leftover character refuses
  // input such as "0.5s". NaN needs the isfinite test because both range comparisons are false for
  // it. Zero is refused and exactly 1 is accepted.
  if (end == v.c_str() || *end != '\0' || !std::isfinite(dt) || dt <= 0.0 || dt > 1.0) {
    error = "--frame-dt takes seconds between 0 and 1, not \"" + v + "\"";
    return false;
  }
  line.frameDt = dt;
  return true;
}

bool RouteLevel(CommandLine& line, const std::string& v, std::string& error) {
  char* end = nullptr;
  const long level = std::strtol(v.c_str(), &end, 10);
  // The upper bound also catches overflow, since strtol then returns the largest long, and it
  // keeps the cast to int lossless.
  if (end == v.c_str() || *end != '\0' || level < 1 || level > 100000) {
    error = "--route-level takes a level number from 1, not \"" + v + "\"";
    return false;
  }
  line.routeLevel = static_cast<int>(level);
  return true;
}

// Lambdas without captures convert to plain function pointers, which lets the table be a
// compile-time constant.
constexpr std::array kOptions{
    Option{"--automation", false,
           [](CommandLine& l, const std::string&, std::string&) {
             l.automation = true;
             return true;
           }},
    Option{"--help", false,
           [](CommandLine& l, const std::string&, std::string&) {
             l.help = true;
             return true;
           }},
    Option{"-h", false,
           [](CommandLine& l, const std::string&, std::string&) {
             l.help = true;
             return true;
           }},
    Option{"--data-dir", true,
           [](CommandLine& l, const std::string& v, std::string&) {
             l.dataDir = v;
             return true;
           }},
    Option{"--config", true,
           [](CommandLine& l, const std::string& v, std::string&) {
             l.configFile = v;
             return true;
           }},
    Option{"--content-dir", true,
           [](CommandLine& l, const std::string& v, std::string&) {
             l.contentDir = v;
             return true;
           }},
    Option{"--scene", true,
           [](CommandLine& l, const std::string& v, std::string&) {
             l.scene = v;
             return true;
           }},
    Option{"--frame-dt", true, Seconds},
    Option{"--route-level", true, RouteLevel},
    Option{"--record", true,
           [](CommandLine& l, const std::string& v, std::string&) {
             l.recordFile = v;
             return true;
           }},
    Option{"--replay", true,
           [](CommandLine& l, const std::string& v, std::string&) {
             l.replayFile = v;
             return true;
           }},
};

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  // A repeated option overwrites the earlier one: "--frame-dt 0.5 --frame-dt 0.1" leaves 0.1.
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const Option* option = nullptr;
    for (const Option& candidate : kOptions) {
      if (candidate.name == arg) {
        option = &candidate;
      }
    }
    if (option == nullptr) {
      error = "unknown argument \"" + arg + "\"";
      return std::nullopt;
    }
    std::string value;
    if (option->takesValue) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      // Advancing i here keeps the value from being looked up as an option. It is taken as it
      // stands, so "--scene --help" asks for a scene called "--help".
      value = args[++i];
    }
    if (!option->apply(line, value, error)) {
      return std::nullopt;
    }
  }
  if ((line.recordFile || line.replayFile) && !line.automation) {
    error = "--record and --replay work with --automation";
    return std::nullopt;
  }
  if (line.recordFile && line.replayFile) {
    error = "--record and --replay cannot be used together";
    return std::nullopt;
  }
  return line;
}

}  // namespace bv
