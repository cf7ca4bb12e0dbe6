/*
 * Shows one child at a time in an endless coroutine.
 */
#include "modes/traning_map_anim.h"

namespace bv {

void TraningMapAnim::Start() {
  StartSequence("MapAnimCo", MapAnimCo());
}

Task TraningMapAnim::MapAnimCo() {
  std::size_t index = 0;
  while (gameObject().ChildCount() > 0) {
    index %= gameObject().ChildCount();
    gameObject().Child(index)->SetActive(true);
    co_await WaitRealSeconds(kStepSeconds);
    // Looked up again because the children may have changed during the wait.
    if (GameObject* shown = gameObject().Child(index)) {
      shown->SetActive(false);
    }
    ++index;
  }
}

}  // namespace bv
