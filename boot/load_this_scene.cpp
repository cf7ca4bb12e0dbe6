/*
 * Passes the given scene name straight to the engine, unchecked.
 */
#include "boot/load_this_scene.h"

namespace bv {

void LoadThisScene::LoadScene(const std::string& levelname) {
  engine().LoadScene(levelname);
}

}  // namespace bv
