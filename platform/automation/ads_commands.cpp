/*
 * Registers the commands that report on and steer the simulated ad network. Each handler is
 * wrapped by `withNetwork`, which finds the network service when the command runs and fails with a
 * message if there is none. `ads` turns the network's state into JSON, `ads.set` edits a copy of
 * one unit's settings and stores it once the request has passed its checks, and the other two act
 * on the ad now showing and pass on the network's reason when it refuses.
 */
#include "platform/automation/ads_commands.h"

#include <cmath>
#include <string>

#include "platform/ads/simulated_ad_network.h"
#include "platform/automation/command_registry.h"
#include "platform/engine/engine.h"

namespace bv {

namespace {

// Longer load delays are a typo, not a test: an hour is far past any scenario.
constexpr double kMaxLoadSeconds = 3600.0;

nlohmann::json SizeJson(const AdSize& size) {
  return {{"width", size.width}, {"height", size.height}, {"adaptive", size.anchoredAdaptive}};
}

nlohmann::json StateJson(const SimulatedAdNetwork& network) {
  // Starting from an explicit object makes an empty set come out as {} and not as null.
  nlohmann::json units = nlohmann::json::object();
  for (const auto& [name, status] : network.Units()) {
    units[name] = {{"loaded", status.loaded}, {"canShow", status.canShow}};
  }
  nlohmann::json banners = nlohmann::json::object();
  for (const auto& [name, status] : network.Banners()) {
    // Position and size depend on `created`, not on the reported `exists`. Before creation they
    // are null, so a reader cannot take a default for a real placement.
    banners[name] = {
        {"exists", status.exists},
        {"visible", status.visible},
        {"position", status.created ? nlohmann::json(std::string(AdPositionName(status.position)))
                                    : nlohmann::json(nullptr)},
        {"size", status.created ? SizeJson(status.size) : nlohmann::json(nullptr)},
        {"requests", status.requests}};
  }
  nlohmann::json log = nlohmann::json::array();
  for (const SimulatedAdLogEntry& entry : network.log()) {
    log.push_back({{"t", entry.t}, {"unit", entry.unit}, {"event", entry.event}});
  }
  const RequestConfiguration& config = network.requestConfiguration();
  auto optionalBool = [](std::optional<bool> value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  };
  const std::optional<std::string> showing = network.showing();
  return {{"initialized", network.initialized()},
          {"showing", showing ? nlohmann::json(*showing) : nlohmann::json(nullptr)},
          {"countdown", network.countdownLeft()},
          {"units", units},
          {"banners", banners},
          {"log", log},
          {"requestConfiguration",
           {{"maxAdContentRating", config.maxAdContentRating},
            {"tagForChildDirectedTreatment", config.tagForChildDirectedTreatment},
            {"tagForUnderAgeOfConsent", config.tagForUnderAgeOfConsent}}},
          {"consent",
           {{"ccpa", optionalBool(network.ccpaConsent())},
            {"gdpr", optionalBool(network.gdprConsent())},
            {"gdprMessageVersion", network.gdprMessageVersion()}}}};
}

// Changes the fields the request names and keeps the unit's current values for the rest. An
// unknown unit, a wrong type, an out-of-range time or a request that names no setting fails.
CommandReply SetUnit(SimulatedAdNetwork& network, const nlohmann::json& request) {
  if (!request.contains("unit") || !request["unit"].is_string()) {
    return CommandReply::Fail("ads.set needs \"unit\": the configured field of a unit");
  }
  const std::string unit = request["unit"].get<std::string>();
  if (!network.KnowsUnit(unit)) {
    return CommandReply::Fail("no ad unit named " + unit);
  }
  // Checked in full before anything changes, so a bad request leaves the unit as it was.
  SimulatedUnitSettings next = network.SettingsOf(unit);
  bool any = false;
  for (const char* flag : {"fill", "failShow"}) {
    if (!request.contains(flag)) {
      continue;
    }
    if (!request[flag].is_boolean()) {
      return CommandReply::Fail(std::string("\"") + flag + "\" must be true or false");
    }
    (std::string(flag) == "fill" ? next.fill : next.failShow) = request[flag].get<bool>();
    any = true;
  }
  for (const char* field : {"loadSeconds", "showSeconds"}) {
    if (!request.contains(field)) {
      continue;
    }
    const nlohmann::json& value = request[field];
    // The type test must come first, because reading a string as a double throws. Both times share
    // the one limit: 0 and 3600 pass, while -1 and 3600.5 are refused.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0 ||
        value.get<double>() > kMaxLoadSeconds) {
      return CommandReply::Fail(std::string("\"") + field +
                                "\" must be a number of seconds from 0 to 3600");
    }
    (std::string(field) == "loadSeconds" ? next.loadSeconds : next.showSeconds) =
        value.get<double>();
    any = true;
  }
  if (!any) {
    return CommandReply::Fail("ads.set needs one of \"fill\", \"loadSeconds\", \"failShow\"");
  }
  // The edited copy lands in a single assignment after the last check that can fail.
  network.SettingsFor(unit) = next;
  return CommandReply::Ok();
}

}  // namespace

void AddAdsCommands(CommandRegistry& registry, Engine& engine) {
  // Makes a command handler from a body that takes the network and the request. The service is
  // looked up on each call and not kept, so commands may be added before the network is installed.
  // The engine is held by reference and must outlive the handlers.
  auto withNetwork = [&engine](auto body) {
    return [&engine, body](const nlohmann::json& request) {
      auto* network = engine.GetService<SimulatedAdNetwork>();
      if (network == nullptr) {
        return CommandReply::Fail("the simulated ad network is not installed");
      }
      return body(*network, request);
    };
  };
  registry.Add("ads", {}, withNetwork([](SimulatedAdNetwork& network, const nlohmann::json&) {
                 return CommandReply::Ok(StateJson(network));
               }));
  // The driver refuses a field that is not in this list before the handler runs, so a new setting
  // has to be added here as well as in SetUnit.
  registry.Add("ads.set", {"unit", "fill", "loadSeconds", "showSeconds", "failShow"},
               withNetwork([](SimulatedAdNetwork& network, const nlohmann::json& request) {
                 return SetUnit(network, request);
               }));
  registry.Add("ads.reward", {},
               withNetwork([](SimulatedAdNetwork& network, const nlohmann::json&) {
                 std::string why;
                 // The call runs before `why` is read, so the failure carries the text the call
                 // wrote.
                 return network.RewardShowing(&why) ? CommandReply::Ok() : CommandReply::Fail(why);
               }));
  registry.Add("ads.close", {}, withNetwork([](SimulatedAdNetwork& network, const nlohmann::json&) {
                 std::string why;
                 return network.CloseShowing(&why) ? CommandReply::Ok() : CommandReply::Fail(why);
               }));
}

}  // namespace bv
