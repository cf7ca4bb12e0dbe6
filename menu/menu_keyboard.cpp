#include "menu/menu_keyboard.h"

#include "platform/ui/button.h"
#include "platform/ui/input_state.h"

namespace bv {

void MenuKeyboard::Start() {
  // A press made in the scene before (the level's pause key) is not replayed here.
  if (const InputState* input = engine().GetService<InputState>()) {
    backPresses_ = input->pausePresses;
  }
}

void MenuKeyboard::Update() {
  const InputState* input = engine().GetService<InputState>();
  if (input == nullptr || input->pausePresses == backPresses_) {
    return;
  }
  backPresses_ = input->pausePresses;
  for (const ObjectRef& ref : BackButtons) {
    GameObject* o = ref.get();
    Button* b = o != nullptr ? o->GetComponent<Button>() : nullptr;
    if (b != nullptr && b->AcceptsInput()) {
      b->Click();
      return;
    }
  }
}

}  // namespace bv
