/*
 * Runs one endless sequence that shows and hides blinkobj by turns, looking the reference up
 * afresh after each wait because the target may have gone meanwhile.
 */
#include "modes/blinker.h"

#include "platform/engine/log.h"

namespace bv {

void Blinker::Start() {
  GameObject* target = blinkobj.get();
  // An ancestor counts too, since hiding it takes this object down with it.
  if (target != nullptr && (target == &gameObject() || target->IsAncestorOf(gameObject()))) {
    // Hiding its own object would end the blinking at once.
    LogError("modes", gameObject().name() + ": a Blinker cannot blink its own object");
    return;
  }
  StartSequence("BlinkCo", BlinkCo());
}

Task Blinker::BlinkCo() {
  while (true) {
    if (GameObject* o = blinkobj.get()) {
      o->SetActive(true);
    }
    co_await WaitSeconds(oninterval);
    if (GameObject* o = blinkobj.get()) {
      o->SetActive(false);
    }
    co_await WaitSeconds(offinterval);
  }
}

}  // namespace bv
