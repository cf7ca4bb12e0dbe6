#include "app/command_line.h"

#include <cmath>
#include <cstdlib>

namespace bv {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--automation") {
      line.automation = true;
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (v == nullptr)
        return std::nullopt;
      line.dataDir = *v;
    } else if (arg == "--config") {
      const std::string* v = value("--config");
      if (v == nullptr)
        return std::nullopt;
      line.configFile = *v;
    } else if (arg == "--content-dir") {
      const std::string* v = value("--content-dir");
      if (v == nullptr)
        return std::nullopt;
      line.contentDir = *v;
    } else if (arg == "--scene") {
      const std::string* v = value("--scene");
      if (v == nullptr)
        return std::nullopt;
      line.scene = *v;
    } else if (arg == "--route-level") {
      const std::string* v = value("--route-level");
      if (v == nullptr)
        return std::nullopt;
      char* end = nullptr;
      const long level = std::strtol(v->c_str(), &end, 10);
      if (end == v->c_str() || *end != '\0' || level < 1 || level > 100000) {
        error = "--route-level takes a level number from 1, not \"" + *v + "\"";
        return std::nullopt;
      }
      line.routeLevel = static_cast<int>(level);
    } else if (arg == "--frame-dt") {
      const std::string* v = value("--frame-dt");
      if (v == nullptr)
        return std::nullopt;
      char* end = nullptr;
      const double dt = std::strtod(v->c_str(), &end);
      if (end == v->c_str() || *end != '\0' || !std::isfinite(dt) || dt <= 0.0 || dt > 1.0) {
        error = "--frame-dt takes seconds between 0 and 1, not \"" + *v + "\"";
        return std::nullopt;
      }
      line.frameDt = dt;
    } else {
      error = "unknown argument \"" + arg + "\"";
      return std::nullopt;
    }
  }
  return line;
}

}  // namespace bv
