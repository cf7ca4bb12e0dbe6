#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/checkpoint_mode.h"
#include "core/game_manager.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/settings/in_memory_settings_store.h"

namespace bv::test {

/// A stand-in for the level controller that records what the checkpoint modes ask of it.
class RecordingController final : public Component, public CheckpointLevelController {
  BV_COMPONENT(RecordingController)

 public:
  void OnLevelComplete() override { ++completions; }
  bool OnCheckpointLevelFailed() override {
    if (runOver || GameManager::IsGameOverCalled) {
      return false;
    }
    GameManager::IsGameOverCalled = true;
    runOver = true;
    ++failures;
    return true;
  }
  bool IsRunOver() const override { return runOver; }
  void ShowModeInstruction(const std::string& text) override { shown.push_back(text); }
  std::shared_ptr<Material> BrakeLightMaterial() const override { return brakeLight; }

  int completions = 0;
  int failures = 0;
  bool runOver = false;
  std::vector<std::string> shown;
  std::shared_ptr<Material> brakeLight;
};

/// An engine on a virtual clock with an empty live scene and an in-memory store.
class ModesFixture : public ::testing::Test {
 protected:
  ModesFixture() {
    engine.SetService<SettingsStore>(store);
    engine.RegisterScene("modes", [](Scene&) {});
    engine.LoadSceneNow("modes");
    GameManager::IsGameOverCalled = false;
  }
  ~ModesFixture() override { GameManager::IsGameOverCalled = false; }

  /// Frames of `realSeconds` each.
  void Frames(int n, double realSeconds = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(realSeconds);
      engine.RunFrame();
    }
  }
  /// Runs frames of 1/60 s until `seconds` of real time have passed.
  void RealSeconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  void SetMode(const std::string& mode) { GameManager::Instance(engine).CurrentMode = mode; }

  VirtualClock clock;
  Engine engine{clock};
  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
};

}  // namespace bv::test

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/transform.h"

namespace bv::test {

/// Degrees between two rotations.
inline float DegreesBetween(const glm::quat& a, const glm::quat& b) {
  // Stable for nearly equal rotations, where acos of the dot product is not.
  const glm::quat c = glm::dot(a, b) < 0.0F ? -b : b;
  return 2.0F * std::atan2(glm::length(a - c), glm::length(a + c)) * 57.29578F;
}

/// Degrees between `rotation` and the one of Euler angles `euler` (degrees).
inline float DegreesFrom(const glm::quat& rotation, const glm::vec3& euler) {
  return DegreesBetween(rotation, QuatFromEulerDegrees(euler));
}

}  // namespace bv::test
