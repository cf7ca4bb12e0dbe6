// Driver command lines, handled by the automation driver with the commands of the UI and
// driving layers over a small scene (a canvas with a button, a slider, a covering panel and
// a probe with bound operations) on a bare engine: every parse and check of the commands
// without the game around them. Each line must be answered by one JSON object with a
// boolean "ok", and an "error" string when it is false. The whole input is also read as a
// journal, which must not crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/automation/automation_driver.h"
#include "platform/automation/driving_commands.h"
#include "platform/automation/journal.h"
#include "platform/automation/ui_commands.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/settings/in_memory_settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace {

using nlohmann::json;

class Probe : public bv::Component {
  BV_COMPONENT(Probe)

 public:
  void Nothing() {}
  void Flag(bool) {}
  void Count(int) {}
  void Amount(float) {}
  void Name(const std::string&) {}
};

void Place(bv::GameObject& o, glm::vec2 position, glm::vec2 size) {
  auto& rect = o.AddComponent<bv::RectTransform>();
  rect.Place({0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, position);
  rect.sizeDelta = size;
}

void BuildScene(bv::Scene& scene) {
  bv::GameObject& canvas = scene.CreateRoot("Canvas");
  canvas.AddComponent<bv::Canvas>();
  bv::GameObject& button = canvas.AddChild("Button");
  Place(button, {-200, 0}, {160, 60});
  button.AddComponent<bv::Image>();
  button.AddComponent<bv::Button>();
  bv::GameObject& covered = canvas.AddChild("Covered");
  Place(covered, {200, 0}, {160, 60});
  covered.AddComponent<bv::Button>();
  bv::GameObject& slider = canvas.AddChild("Slider");
  Place(slider, {0, -200}, {300, 40});
  slider.AddComponent<bv::Slider>();
  bv::GameObject& panel = canvas.AddChild("Popup");
  Place(panel, {200, 0}, {400, 300});
  panel.AddComponent<bv::Image>();
  scene.CreateRoot("Probe").AddComponent<Probe>();
}

// The time commands are cut to a few frames so that one input stays fast; values that are
// refused (negative, not numbers) go through untouched.
std::string ShortenWaits(const std::string& line) {
  json command = json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!command.is_object()) {
    return line;
  }
  for (const char* field : {"frames", "seconds"}) {
    auto it = command.find(field);
    if (it != command.end() && it->is_number() && it->get<double>() > 4.0) {
      *it = 4;
    }
  }
  return command.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bv::LogSink quiet =
      bv::SetLogSink([](bv::LogLevel, std::string_view, std::string_view) {});
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string error;
  (void)bv::ParseJournal(input, "fuzz", error);

  bv::VirtualClock clock;
  bv::Engine engine(clock);
  engine.SetService<bv::SettingsStore>(std::make_shared<bv::InMemorySettingsStore>());
  bv::OperationRegistry& ops = engine.operations();
  ops.Register<Probe>("Probe", "Nothing", &Probe::Nothing);
  ops.Register<Probe>("Probe", "Flag", &Probe::Flag);
  ops.Register<Probe>("Probe", "Count", &Probe::Count);
  ops.Register<Probe>("Probe", "Amount", &Probe::Amount);
  ops.Register<Probe>("Probe", "Name", &Probe::Name);
  engine.RegisterScene("Fuzz", BuildScene);
  engine.LoadSceneNow("Fuzz");
  bv::AutomationDriver driver(engine, clock, 1.0 / 60.0);
  bv::AddUiCommands(driver, engine);
  bv::AddDrivingCommands(driver.commands(), engine);

  std::istringstream lines(input);
  std::string line;
  while (!driver.quitting() && std::getline(lines, line)) {
    const json reply = json::parse(driver.HandleLine(ShortenWaits(line)), nullptr, false);
    Check(reply.is_object());
    Check(reply.contains("ok") && reply["ok"].is_boolean());
    Check(reply["ok"].get<bool>() || (reply.contains("error") && reply["error"].is_string()));
  }
  return 0;
}
