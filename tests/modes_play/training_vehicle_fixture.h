#pragma once

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/flat_ground.h"
#include "scenes/training_vehicle.h"
#include "scenes/training_vehicle_design.h"

namespace bv::test {

/// What the training truck pulls in a test.
enum class Rig { TractorOnly, SemiTrailer1, SemiTrailer2, Double };

inline const char* RigName(Rig rig) {
  switch (rig) {
    case Rig::TractorOnly:
      return "TractorOnly";
    case Rig::SemiTrailer1:
      return "SemiTrailer1";
    case Rig::SemiTrailer2:
      return "SemiTrailer2";
    case Rig::Double:
      return "Double";
  }
  return "?";
}

/// The training truck alone on a flat pad, driven through the vehicle package's scripted
/// input and stepped one physics step per frame. The truck is set up the way the checkpoint
/// truck's setup leaves it: one trailer variant kept, the others hidden and destroyed.
class TrainingVehicleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registry = &InstallVehicles(engine);
    RegisterTrainingVehicleResource(engine);
    engine.RegisterScene("Pad", [](Scene& s) {
      scenarios::AddFlatGround(s.CreateRoot("Pad"), 300.0F, 300.0F);
      s.CreateRoot("VehicleCamera").AddComponent<FollowCamera>();
    });
    ASSERT_TRUE(engine.LoadSceneNow("Pad"));
    world = engine.GetService<PhysicsWorld>();
  }

  /// Creates the truck at the origin facing +Z with `rig` hitched; `showRig` false keeps the
  /// rig's trailer hidden (a training level before the pickup).
  void Spawn(Rig rig, bool showRig = true) {
    namespace names = training_vehicle;
    truck = engine.Instantiate(names::kResource);
    ASSERT_NE(truck, nullptr);
    truck->local().position = {0.0F, 0.3F, 0.0F};
    auto keep = [&](const char* name, bool kept) {
      GameObject* o = truck->FindChild(name);
      ASSERT_NE(o, nullptr) << name;
      if (!kept) {
        o->SetActive(false);
        engine.Destroy(*o);
      } else {
        o->SetActive(showRig);
      }
    };
    keep(names::kSemiTrailer1, rig == Rig::SemiTrailer1);
    keep(names::kSemiTrailer2, rig == Rig::SemiTrailer2);
    keep(names::kDoubleSemiTrailer, rig == Rig::Double);
    truck->SetActive(true);
    car = truck->GetComponent<CarController>();
    body = truck->GetComponent<Rigidbody>();
    ASSERT_NE(car, nullptr);
    registry->RegisterPlayerVehicle(*car, true, true);
    car->SetSemiAutomaticGear(true);
    Steps(1);
  }

  /// The trailer bodies from the tractor back.
  GameObject* Trailer(int index) const {
    namespace names = training_vehicle;
    if (GameObject* d = truck->FindChild(names::kDoubleSemiTrailer)) {
      return d->FindChild(index == 0 ? names::kLeadTrailer : names::kRearTrailer);
    }
    for (const char* n : {names::kSemiTrailer1, names::kSemiTrailer2}) {
      GameObject* t = truck->FindChild(n);
      if (t != nullptr && !t->IsDestroyed() && index == 0) {
        return t;
      }
    }
    return nullptr;
  }
  ConfigurableJoint* Hitch(int index) const {
    GameObject* t = Trailer(index);
    return t != nullptr ? t->GetComponent<ConfigurableJoint>() : nullptr;
  }

  /// How far the kingpin of trailer `index` is from the fifth wheel that carries it (metres).
  float HitchGap(int index) const {
    const GameObject* trailer = Trailer(index);
    const ConfigurableJoint* joint = Hitch(index);
    const GameObject* head = joint->connectedBody.get();
    const TrainingVehicleDesign& d = TrainingVehicle();
    const glm::vec3 fifthLocal = head == truck ? d.fifthWheel : d.doubleFifthWheel;
    const glm::vec3 fifth = head->WorldPosition() + head->WorldRotation() * fifthLocal;
    const glm::vec3 kingpin = trailer->WorldPosition() + trailer->WorldRotation() * joint->anchor;
    return glm::length(kingpin - fifth);
  }

  void Steps(int n) { scenarios::RunPhysicsSteps(clock, engine, *world, n); }
  void Drive(float throttle, float brake = 0.0F, float steer = 0.0F, bool handbrake = false) {
    registry->SetScriptedInput(DrivingInput{throttle, brake, steer, handbrake});
  }
  static float Yaw(const GameObject& o) {
    const glm::vec3 f = o.Forward();
    return std::atan2(f.x, f.z) * 57.29578F;
  }
  /// Speed of the tractor over the ground, m/s.
  float Speed() const { return glm::length(body->velocity()); }

  VirtualClock clock;
  Engine engine{clock};
  VehicleRegistry* registry = nullptr;
  PhysicsWorld* world = nullptr;
  GameObject* truck = nullptr;
  CarController* car = nullptr;
  Rigidbody* body = nullptr;
};

}  // namespace bv::test
