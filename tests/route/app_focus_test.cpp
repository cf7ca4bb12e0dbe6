#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/input_state.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenes/game_runtime.h"
#include "tests/scenario/driver_process.h"

namespace bv {
namespace {

/// Route level 1 of the whole game in-process, for what the driver cannot send (window
/// focus, the application going to the background, the accelerometer).
class LevelInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = test::FreshDataDir("route-inprocess");
    GameOptions options;
    options.dataDir = dataDir;
    options.contentDir = std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content";
    options.virtualClock = true;
    options.routeLevel = 1;
    runtime = GameRuntime::Create(options);
    input = std::make_shared<InputState>();
    engine().SetService<InputState>(input);
    ASSERT_TRUE(runtime->Start());
    Frames(3);
  }
  void TearDown() override {
    runtime.reset();
    std::filesystem::remove_all(dataDir);
  }
  Engine& engine() { return runtime->engine(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime->virtualClock()->Advance(1.0 / 60.0);
      engine().RunFrame();
    }
  }
  bool Shown(const char* path) {
    const GameObject* o = engine().FindPath(path);
    return o != nullptr && o->activeInHierarchy();
  }

  std::filesystem::path dataDir;
  std::unique_ptr<GameRuntime> runtime;
  std::shared_ptr<InputState> input;
};

TEST_F(LevelInProcess, LosingFocusOrGoingToTheBackgroundWhileDrivingOpensThePause) {
  struct Case {
    const char* what;
    void (*lose)(Engine&);
    void (*regain)(Engine&);
  };
  const Case cases[] = {
      {"focus", [](Engine& e) { e.BroadcastApplicationFocus(false); },
       [](Engine& e) { e.BroadcastApplicationFocus(true); }},
      {"background", [](Engine& e) { e.BroadcastApplicationPause(true); },
       [](Engine& e) { e.BroadcastApplicationPause(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.lose(engine());
    Frames(1);
    EXPECT_TRUE(Shown("**/PausePanel"));
    EXPECT_FALSE(Shown("**/PlayPanel"));
    EXPECT_DOUBLE_EQ(engine().timeScale(), 1e-4);
    c.regain(engine());
    Frames(30);
    EXPECT_TRUE(Shown("**/PausePanel")) << "resuming is the player's choice";
    c.lose(engine());  // already paused: nothing more happens
    engine().operations().Call(*engine().FindFirstActive("PlayUI"), "OnResume", {});
    Frames(1);
    EXPECT_TRUE(Shown("**/PlayPanel"));
    EXPECT_DOUBLE_EQ(engine().timeScale(), 1.0);
  }
}

TEST_F(LevelInProcess, TiltSteersFromHowTheDeviceWasHeldWhenDrivingStartedOrResumed) {
  VehicleRegistry* registry = engine().GetService<VehicleRegistry>();
  ASSERT_NE(registry, nullptr);
  input->tiltFromSensor = true;
  input->tilt = 0.3F;
  Component* controls = engine().FindFirstActive("VehicleControlHandler");
  ASSERT_NE(controls, nullptr);
  // Choosing tilt, as on the pause panel, takes the neutral from the device now.
  ASSERT_TRUE(engine().operations().Call(*controls, "SetVehicleControl", std::string("Tilt")));
  EXPECT_NEAR(registry->PlayerInput().steer, 0.0F, 1e-4F);
  input->tilt = 0.5F;
  EXPECT_NEAR(registry->PlayerInput().steer, 0.2F, 1e-4F);

  // Paused and resumed with the phone held flatter: that becomes straight ahead.
  Component* ui = engine().FindFirstActive("PlayUI");
  ASSERT_TRUE(engine().operations().Call(*ui, "OnPause", {}));
  input->tilt = -0.1F;
  ASSERT_TRUE(engine().operations().Call(*ui, "OnResume", {}));
  EXPECT_NEAR(registry->PlayerInput().steer, 0.0F, 1e-4F);
  input->tilt = -0.4F;
  EXPECT_NEAR(registry->PlayerInput().steer, -0.3F, 1e-4F);
}

}  // namespace
}  // namespace bv
