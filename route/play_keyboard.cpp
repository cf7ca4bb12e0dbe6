#include "route/play_keyboard.h"

#include "platform/ui/button.h"
#include "platform/ui/input_state.h"

namespace bv {
namespace {

Button* Usable(const ObjectRef& object) {
  GameObject* o = object.get();
  Button* b = o != nullptr ? o->GetComponent<Button>() : nullptr;
  return b != nullptr && b->AcceptsInput() ? b : nullptr;
}

}  // namespace

void PlayKeyboard::Start() {
  // Presses made before the level began (on the menu) are not replayed here.
  if (const InputState* input = engine().GetService<InputState>()) {
    pausePresses_ = input->pausePresses;
    cameraPresses_ = input->cameraPresses;
  }
}

bool PlayKeyboard::Blocked() const {
  for (const ObjectRef& blocker : Blockers) {
    if (const GameObject* o = blocker.get(); o != nullptr && o->activeInHierarchy()) {
      return true;
    }
  }
  return false;
}

void PlayKeyboard::Hold(const ObjectRef& button, bool down, bool blocked, bool& held) {
  if (down && !held) {
    Button* b = Usable(button);
    held = b != nullptr && !blocked && b->PointerDown();
  } else if (!down && held) {
    held = false;
    GameObject* o = button.get();
    if (Button* b = o != nullptr ? o->GetComponent<Button>() : nullptr;
        b != nullptr && b->isHeld()) {
      b->PointerUp(/*overButton=*/false);
    }
  }
}

void PlayKeyboard::Update() {
  const InputState* input = engine().GetService<InputState>();
  if (input == nullptr) {
    return;
  }
  const bool blocked = Blocked();
  if (input->pausePresses != pausePresses_) {
    pausePresses_ = input->pausePresses;
    if (!blocked) {
      if (Button* pause = Usable(PauseButton)) {
        pause->Click();
      } else if (Button* resume = Usable(ResumeButton)) {
        resume->Click();
      }
    }
  }
  if (input->cameraPresses != cameraPresses_) {
    cameraPresses_ = input->cameraPresses;
    if (Button* camera = blocked ? nullptr : Usable(CameraButton)) {
      camera->Click();
    }
  }
  // Hold controls: a key held presses them, letting go releases them. A pedal counts when
  // pressed fully (a key, or a trigger pulled home), so a half-pulled trigger is not
  // turned into a full on-screen pedal.
  Hold(HandbrakeButton, input->handbrake, blocked, handbrakeHeld_);
  Hold(GasButton, input->throttle >= kFullPedal, blocked, gasHeld_);
  Hold(BrakeButton, input->brake >= kFullPedal, blocked, brakeHeld_);
}

}  // namespace bv
