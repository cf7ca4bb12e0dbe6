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
  // The handbrake is a hold control: Space presses it and lets it go.
  Button* handbrake = Usable(HandbrakeButton);
  if (input->handbrake && !handbrakeHeld_) {
    if (handbrake != nullptr && !blocked && handbrake->PointerDown()) {
      handbrakeHeld_ = true;
    }
  } else if (!input->handbrake && handbrakeHeld_) {
    handbrakeHeld_ = false;
    if (GameObject* o = HandbrakeButton.get()) {
      if (Button* b = o->GetComponent<Button>(); b != nullptr && b->isHeld()) {
        b->PointerUp(/*overButton=*/false);
      }
    }
  }
}

}  // namespace bv
