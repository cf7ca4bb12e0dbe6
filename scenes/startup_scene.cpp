/*
 * Registers the launch scene, whose builder makes one root object and attaches the game manager to
 * it.
 */
#include "scenes/startup_scene.h"

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "scenes/scene_names.h"

namespace bv {

void RegisterStartupScene(Engine& engine) {
  engine.RegisterScene(kFirstSceneName, [](Scene& scene) {
    scene.CreateRoot("GameManager").AddComponent<GameManager>();
  });
}

}  // namespace bv
