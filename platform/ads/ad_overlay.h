#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/object_ref.h"

namespace bv {

class Engine;

/// The full-screen face of a simulated ad: an "Advertisement" label, a countdown and a close
/// control that appears when the countdown ends. While it is up it sits above every other
/// canvas, takes all input, and the game's sound is paused; both come back when it goes.
class AdOverlay {
 public:
  explicit AdOverlay(Engine& engine);
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;
  ~AdOverlay();

  /// Puts the overlay up for the named unit; `onClose` runs when the player presses close.
  void Show(std::string_view unitName, std::function<void()> onClose);
  /// Updates the countdown (real seconds left); at 0 the close control appears.
  void SetSecondsLeft(double seconds);
  void Hide();
  bool visible() const { return visible_; }
  /// The overlay's root object (persistent), or null before the first Show.
  GameObject* root() const { return root_.get(); }
  /// Whether the game's sound was paused before the overlay paused it.
  bool audioWasPaused() const { return audioWasPaused_; }

 private:
  void Build();
  void OnClosePressed();

  Engine* engine_;
  ObjectRef root_;
  ObjectRef countdown_;
  ObjectRef unitLabel_;
  ObjectRef close_;
  std::function<void()> onClose_;
  bool visible_ = false;
  bool audioWasPaused_ = false;
  int lastShownSeconds_ = -1;
  // Lets the close control's handler find out that the overlay is gone.
  std::shared_ptr<AdOverlay*> alive_;
};

}  // namespace bv
