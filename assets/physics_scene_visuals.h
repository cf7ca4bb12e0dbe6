#pragma once

#include "platform/engine/component.h"

namespace bv {
class Engine;
class Scene;
}  // namespace bv

namespace bv::assets {

/// Gives the plain physics objects of a scene a look: every box, terrain and mesh collider
/// without one gets a flat-shaded mesh of its shape, coloured by what it is (the player's
/// vehicle red, trailers grey, roads dark, traffic in a palette, triggers see-through).
/// Objects spawned later (traffic) are dressed within half a second.
class ColliderVisuals : public Component {
  BV_COMPONENT(ColliderVisuals)

 public:
  void Start() override { Dress(); }
  void LateUpdate() override;
  /// Dresses what is not dressed yet; returns how many objects got a look.
  int Dress();

 private:
  int frames_ = 0;
};

/// The physics test scene made visible and playable: a sun, a drawn camera on the follow
/// camera, the dressed colliders, a runway road, the engine sound, and a small UI (camera
/// button, throttle bar, rich-text speed, camera-distance slider). C or the button changes
/// the camera mode; the first press of the gas starts the engine.
void DressPhysicsTestScene(Scene& scene);

/// Registers "PhysicsTestViewer": the physics test scene, dressed.
void RegisterPhysicsTestViewer(Engine& engine);

}  // namespace bv::assets
