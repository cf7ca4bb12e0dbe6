// Bodies are drawn between their last two physics steps, so 60 frames a second over 50 steps
// a second show steady motion; game logic still sees the simulated pose.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace bv::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kSpeed = 20.0F;  // 72 km/h

class DrawnPose : public PhysicsFixture {
 protected:
  // A body gliding along +X at kSpeed without gravity or drag.
  GameObject& Glider(glm::vec3 at = {0, 5, 0}) {
    GameObject& o = Box("Glider", at, {1, 1, 1}, 100.0F, /*gravity=*/false);
    o.GetComponent<Rigidbody>()->SetNeverSleep(true);
    o.GetComponent<Rigidbody>()->SetAngularDrag(0.0F);
    Steps(1);
    o.GetComponent<Rigidbody>()->SetVelocity({kSpeed, 0, 0});
    return o;
  }
  void Frame() {
    clock.Advance(kFrame);
    engine.RunFrame();
  }
};

TEST_F(DrawnPose, ConstantVelocityMovesTheSameDistanceEveryDrawnFrame) {
  GameObject& o = Glider();
  GameObject& mesh = o.AddChild("Mesh");
  mesh.local().position = {0, 1, 0};
  for (int i = 0; i < 6; ++i) {
    Frame();
  }
  std::vector<float> drawn;
  std::vector<float> simulated;
  glm::vec3 lastDrawn = mesh.DrawnWorldPosition();
  glm::vec3 lastSimulated = o.WorldPosition();
  for (int i = 0; i < 60; ++i) {
    Frame();
    drawn.push_back(mesh.DrawnWorldPosition().x - lastDrawn.x);
    simulated.push_back(o.WorldPosition().x - lastSimulated.x);
    lastDrawn = mesh.DrawnWorldPosition();
    lastSimulated = o.WorldPosition();
    // One step behind the simulation, never ahead of it.
    EXPECT_LE(mesh.DrawnWorldPosition().x, o.WorldPosition().x + 1e-4F);
    EXPECT_GE(mesh.DrawnWorldPosition().x, o.WorldPosition().x - kSpeed * 0.02F - 1e-3F);
    EXPECT_NEAR(mesh.DrawnWorldPosition().y, 6.0F, 1e-4F) << "children follow the drawn pose";
  }
  const float perFrame = kSpeed * static_cast<float>(kFrame);
  for (float d : drawn) {
    EXPECT_NEAR(d, perFrame, 0.01F * perFrame);
  }
  // What the game reads moves in whole steps: still for one frame in six.
  EXPECT_EQ(std::count(simulated.begin(), simulated.end(), 0.0F), 10);
}

TEST_F(DrawnPose, RotationIsDrawnBetweenSteps) {
  GameObject& o = Glider();
  o.GetComponent<Rigidbody>()->SetAngularVelocity({0, 2.0F, 0});  // rad/s about Y
  std::vector<float> yaw;
  for (int i = 0; i < 30; ++i) {
    Frame();
    const glm::vec3 f = o.DrawnWorldRotation() * glm::vec3(0, 0, 1);
    yaw.push_back(std::atan2(f.x, f.z));
  }
  for (std::size_t i = 6; i < yaw.size(); ++i) {
    EXPECT_NEAR(yaw[i] - yaw[i - 1], 2.0F * static_cast<float>(kFrame), 2e-3F);
  }
}

// The ways the game puts a moving body somewhere else: each is drawn at the new place at
// once and never between the old and the new one, at every phase of frames against steps.
enum class Move { Teleport, SetTransform, ReEnableElsewhere };

class DrawnPoseAfterAMove : public DrawnPose,
                            public ::testing::WithParamInterface<std::tuple<Move, int>> {};

TEST_P(DrawnPoseAfterAMove, IsDrawnAtTheNewPlaceWithoutSliding) {
  GameObject& o = Glider();
  for (int i = 0; i < 6 + std::get<1>(GetParam()); ++i) {
    Frame();
  }
  ASSERT_TRUE(o.HasDrawnPose());
  const glm::vec3 target{-300.0F, 5.0F, 40.0F};
  auto* rb = o.GetComponent<Rigidbody>();
  switch (std::get<0>(GetParam())) {
    case Move::Teleport:
      rb->Teleport(target, glm::quat(1, 0, 0, 0));
      rb->SetVelocity({kSpeed, 0, 0});
      break;
    case Move::SetTransform:
      o.local().position = target;
      break;
    case Move::ReEnableElsewhere:
      o.SetActive(false);
      o.local().position = target;
      o.SetActive(true);
      rb->SetVelocity({kSpeed, 0, 0});
      break;
  }
  EXPECT_EQ(o.DrawnWorldPosition(), target) << "drawn where the game put it, in this frame";
  for (int i = 0; i < 12; ++i) {
    Frame();
    const glm::vec3 p = o.DrawnWorldPosition();
    EXPECT_NEAR(p.z, target.z, 1e-3F) << "frame " << i;
    EXPECT_GE(p.x, target.x - 1e-3F) << "frame " << i;
    EXPECT_LE(p.x, target.x + kSpeed * 0.25F) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Moves, DrawnPoseAfterAMove,
                         ::testing::Combine(::testing::Values(Move::Teleport, Move::SetTransform,
                                                              Move::ReEnableElsewhere),
                                            ::testing::Range(0, 6)));

TEST_F(DrawnPose, RestingKinematicAndRemovedBodiesAreDrawnWhereTheyAre) {
  GameObject& moving = Glider();
  GameObject& kinematic = Box("Kinematic", {0, 5, 10}, {1, 1, 1}, 10.0F, false);
  kinematic.GetComponent<Rigidbody>()->SetKinematic(true);
  Ground();
  GameObject& resting = Box("Resting", {5, 0.5F, 0}, {1, 1, 1}, 10.0F);
  for (int i = 0; i < 100; ++i) {
    kinematic.local().position.x += 0.1F;
    Frame();
    EXPECT_EQ(kinematic.DrawnWorldPosition(), kinematic.WorldPosition());
  }
  EXPECT_TRUE(moving.HasDrawnPose());
  EXPECT_NEAR(resting.DrawnWorldPosition().y, resting.WorldPosition().y, 1e-4F);
  moving.GetComponent<Rigidbody>()->SetEnabled(false);
  EXPECT_FALSE(moving.HasDrawnPose());
  EXPECT_EQ(moving.DrawnWorldPosition(), moving.WorldPosition());
}

}  // namespace
}  // namespace bv::test
