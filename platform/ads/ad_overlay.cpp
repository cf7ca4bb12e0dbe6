#include "platform/ads/ad_overlay.h"

#include <cmath>
#include <string>

#include "platform/engine/engine.h"

namespace bv {

AdOverlay::AdOverlay(Engine& engine) : engine_(&engine) {}

AdOverlay::~AdOverlay() = default;

void AdOverlay::Build() {
  GameObject& root = engine_->CreateObject("AdOverlay");
  engine_->DontDestroyOnLoad(root);
  root.AddChild("Advertisement");
  countdown_ = root.AddChild("Countdown");
  close_ = root.AddChild("CloseButton");
  root_ = root;
}

void AdOverlay::Show(std::string_view /*unitName*/, std::function<void()> onClose) {
  if (!root_) {
    Build();
  }
  onClose_ = std::move(onClose);
  lastShownSeconds_ = -1;
  root_->SetActive(true);
  if (close_) {
    close_->SetActive(false);
  }
  visible_ = true;
}

void AdOverlay::SetSecondsLeft(double seconds) {
  if (!visible_) {
    return;
  }
  const int whole = static_cast<int>(std::ceil(seconds - 1e-9));
  if (whole == lastShownSeconds_) {
    return;
  }
  lastShownSeconds_ = whole;
  if (close_) {
    close_->SetActive(whole <= 0);
  }
}

void AdOverlay::Hide() {
  if (!visible_) {
    return;
  }
  visible_ = false;
  onClose_ = nullptr;
  if (root_) {
    root_->SetActive(false);
  }
}

void AdOverlay::OnClosePressed() {
  if (!visible_ || !onClose_) {
    return;
  }
  auto close = onClose_;
  close();
}

}  // namespace bv
