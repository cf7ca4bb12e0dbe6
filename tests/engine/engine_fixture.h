#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bv::test {

/// An engine on a virtual clock, stepped at 60 frames per real second.
class EngineFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(dt);
      engine.RunFrame();
    }
  }
  /// Runs frames until `seconds` of real time have passed.
  void RealSeconds(double seconds, double dt = kFrame) {
    const double end = clock.Now() + seconds - 1e-9;
    while (clock.Now() < end) {
      Frames(1, dt);
    }
  }

  // Declared before the engine: hooks still write to it while the engine shuts down.
  std::vector<std::string> log;
  VirtualClock clock;
  Engine engine{clock};
};

/// Records every hook in one shared journal as "name:Hook".
class Probe : public Component {
  BV_COMPONENT(Probe)

 public:
  Probe(std::vector<std::string>& journal, std::string label)
      : journal_(&journal), label_(std::move(label)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    if (recordFrames)
      Note("Update");
  }
  void LateUpdate() override {
    if (recordFrames)
      Note("LateUpdate");
  }
  void FixedUpdate() override {
    ++fixedUpdates;
    if (recordFrames)
      Note("FixedUpdate");
  }
  void OnDestroy() override { Note("OnDestroy"); }

  bool recordFrames = false;
  int fixedUpdates = 0;

 private:
  void Note(const char* hook) { journal_->push_back(label_ + ":" + hook); }
  std::vector<std::string>* journal_;
  std::string label_;
};

}  // namespace bv::test
