#include "scenes/register_all.h"

#include "platform/engine/engine.h"
#include "scenes/startup_scene.h"

namespace bv {

void RegisterGame(Engine& engine) {
  RegisterStartupScene(engine);
}

}  // namespace bv
