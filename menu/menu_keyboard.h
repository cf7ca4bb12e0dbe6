#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// Esc (the Android back key on the desktop) in the menu: taps the first of `BackButtons`
/// that is visible and accepts input, as a player's tap would; on the main panel that is
/// the exit button. Nothing happens while none is usable.
class MenuKeyboard final : public Component {
  BV_COMPONENT(MenuKeyboard)

 public:
  /// In order of preference: the back controls of the panels that cover others first.
  std::vector<ObjectRef> BackButtons;

  void Start() override;
  void Update() override;

 private:
  std::uint32_t backPresses_ = 0;
};

}  // namespace bv
