/*
 * Runs an endless loop that sets one animator bool at a time and then waits, restarting from the
 * first animation at each enable.
 */
#include "vehicle/eagle_controller_handler.h"

#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bv {

void EagleControllerHandler::Awake() {
  EagleAnimator = gameObject().GetComponent<Animator>();
  if (EagleAnimator == nullptr) {
    LogError("eagle", "'" + gameObject().Path() + "' has no Animator; the eagle will not animate");
  }
}

void EagleControllerHandler::OnEnable() {
  // Deactivation ends the cycle; showing the eagle again starts it from its first animation.
  StopSequence("EagleAnimCo");
  // Stopping first keeps two loops from running side by side and setting the same bools against
  // each other.
  StartSequence("EagleAnimCo", EagleAnimCo());
}

void EagleControllerHandler::AnimTriggers(bool idle1, bool idle, bool idle2, bool run) {
  // Without an animator the cycle still runs its waits, but sets nothing.
  if (EagleAnimator == nullptr) {
    return;
  }
  EagleAnimator->SetBool("Idle1", idle1);
  EagleAnimator->SetBool("Idle", idle);
  EagleAnimator->SetBool("Idle2", idle2);
  EagleAnimator->SetBool("Run", run);
}

Task EagleControllerHandler::EagleAnimCo() {
  while (true) {
    AnimTriggers(true, false, false, false);
    co_await WaitRealSeconds(kIdle1Seconds);
    AnimTriggers(false, true, false, false);
    co_await WaitRealSeconds(kIdleSeconds);
    AnimTriggers(false, false, true, false);
    co_await WaitRealSeconds(kIdle2Seconds);
    // Reached 5 + 5 + 8 = 18 s into a cycle; passing all four values clears "Idle2" in the same
    // call.
    AnimTriggers(false, false, false, true);
    co_await WaitRealSeconds(kRunSeconds);
  }
}

}  // namespace bv
