/*
 * Checks the eagle's timed cycle of flights by advancing a virtual clock and reading the
 * animator's parameters and state. The fixture builds the eagle hidden, and showing it starts the
 * cycle, so tests activate it before they run time. Time is counted on the real clock, which lets
 * the same table be checked at normal speed and nearly paused. The last test reads the same data
 * through the automation driver.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/automation/automation_driver.h"
#include "platform/automation/ui_commands.h"
#include "platform/engine/animator.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "scenes/truck_cosmetics.h"
#include "vehicle/eagle_controller_handler.h"

namespace bv::test {
namespace {

using nlohmann::json;

class EagleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& truck = engine.CreateObject("Truck");
    eagle = &truck.AddChild("MyEagle");
    eagle->SetActive(false);  // as the truck's builder leaves it
    BuildEagle(*eagle);
  }
  // Runs frames of 1/30 real second until `seconds` of real time have passed since now.
  void RealSeconds(double seconds) {
    // The small slack stops rounding from adding a frame: 0.1 s is three frames, and a sum a hair
    // below 0.1 would otherwise run a fourth.
    const double end = clock.Now() + seconds - 1e-9;
    while (clock.Now() < end) {
      clock.Advance(1.0 / 30.0);
      engine.RunFrame();
    }
  }
  // The one parameter that is true, or "" when not exactly one is.
  std::string Flying() const {
    std::string on;
    for (const auto& [name, value] : eagle->GetComponent<Animator>()->parameters()) {
      if (value) {
        // A flight that forgot to clear the previous parameter leaves two true, and the empty
        // result then fails the comparison.
        if (!on.empty()) {
          return "";
        }
        on = name;
      }
    }
    return on;
  }

  VirtualClock clock;
  Engine engine{clock};
  GameObject* eagle = nullptr;
};

TEST_F(EagleTest, CyclesItsFourFlightsFiveFiveEightAndFiveRealSecondsAlsoInAPause) {
  struct Moment {
    double at;  // real seconds since the eagle was shown
    const char* flying;
    const char* state;
  };
  // Samples lie 0.1 s either side of the changes at 5, 10, 18 and 23 s; after 5 + 5 + 8 + 5 = 23 s
  // the cycle begins again.
  const std::vector<Moment> moments{
      {0.1, "Idle1", "Glide"}, {4.9, "Idle1", "Glide"}, {5.1, "Idle", "Flap"},
      {9.9, "Idle", "Flap"},   {10.1, "Idle2", "Soar"}, {17.9, "Idle2", "Soar"},
      {18.1, "Run", "Dash"},   {22.9, "Run", "Dash"},   {23.1, "Idle1", "Glide"},
      {28.1, "Idle", "Flap"},
  };
  // At the second scale 28.1 real seconds are under 3 ms of game time, so a cycle timed by scaled
  // time would never leave its first flight.
  for (const double timeScale : {1.0, 0.0001}) {
    SCOPED_TRACE("time scale " + std::to_string(timeScale));
    engine.SetTimeScale(timeScale);
    // Hiding first makes the next call a real activation, which restarts the cycle for the second
    // pass.
    eagle->SetActive(false);
    eagle->SetActive(true);
    double now = 0.0;
    for (const Moment& m : moments) {
      RealSeconds(m.at - now);
      now = m.at;
      EXPECT_EQ(Flying(), m.flying) << "at " << m.at << " s";
      EXPECT_EQ(eagle->GetComponent<Animator>()->currentState(), m.state) << "at " << m.at << " s";
    }
  }
}

TEST_F(EagleTest, TheWingsBeatAndShownAgainTheCycleStartsAfresh) {
  eagle->SetActive(true);
  RealSeconds(6.0);  // flapping
  GameObject* wing = eagle->FindPath("Body/WingRight");
  ASSERT_NE(wing, nullptr);
  std::vector<float> heights;
  for (int i = 0; i < 8; ++i) {
    // Three frames give only 0.1 s, so each wait takes four; the eight samples end near 7.1 s,
    // still within the flapping flight.
    RealSeconds(0.125);
    // Turns the unit x axis by the wing's rotation; its y is the height of a point one unit out,
    // between -1 and 1.
    heights.push_back((wing->local().rotation * glm::vec3(1, 0, 0)).y);
  }
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  EXPECT_GT(*high - *low, 0.5F) << "a beat swings the wing through a wide arc";

  // The menu hides the preview eagles and shows them again: the cycle must not stay frozen.
  eagle->SetActive(false);
  RealSeconds(30.0);
  eagle->SetActive(true);
  // Read before another frame runs, so the restart must happen on activation. Had the cycle run on
  // while hidden, it would stand at about 37 s, which is 14 s into a round and so "Idle2".
  EXPECT_EQ(Flying(), "Idle1");
  RealSeconds(5.1);
  EXPECT_EQ(Flying(), "Idle");
}

TEST_F(EagleTest, TheDriverReportsTheAnimatorsParametersAndState) {
  AutomationDriver driver(engine, clock, 1.0 / 30.0);
  AddUiCommands(driver, engine);
  eagle->SetActive(true);
  // 10.5 s falls in the third flight, which lasts from 10 to 18 s.
  RealSeconds(10.5);
  const json reply = driver.DescribeObject(*eagle);
  EXPECT_EQ(reply["animatorParams"],
            json({{"Idle", false}, {"Idle1", false}, {"Idle2", true}, {"Run", false}}));
  EXPECT_EQ(reply["animatorState"], "Soar");
  EXPECT_FALSE(driver.DescribeObject(*eagle->parent()).contains("animatorParams"));
}

}  // namespace
}  // namespace bv::test
