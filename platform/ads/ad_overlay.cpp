/*
 * Builds a persistent canvas on the first Show and reuses it for later ads. The owner then feeds
 * it the remaining time through SetSecondsLeft, which swaps the countdown for the close control at
 * zero. Pressing close only calls the owner's callback, so the owner has to call Hide to take the
 * overlay down and restore the sound.
 */
#include "platform/ads/ad_overlay.h"

#include <cmath>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace bv {

namespace {

// Above every canvas the game builds, so the overlay is drawn last and hit first.
constexpr int kOverlaySortOrder = 30000;

// Anchors are fractions of the parent, so 0 to 1 with a zero size fills it, while equal anchors
// make `size` the actual size.
RectTransform& Rect(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                    glm::vec2 position, glm::vec2 size) {
  auto& rect = object.AddComponent<RectTransform>();
  rect.Place(anchorMin, anchorMax, pivot, position);
  rect.sizeDelta = size;
  return rect;
}

Text& Label(GameObject& object, std::string text, int size) {
  auto& label = object.AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.alignment = TextAnchor::MiddleCenter;
  label.color = glm::vec4(1.0F);
  return label;
}

}  // namespace

AdOverlay::AdOverlay(Engine& engine)
    : engine_(&engine), alive_(std::make_shared<AdOverlay*>(this)) {}

// The engine may already be tearing its objects down; the overlay's objects go with it and
// the close control's handler finds the overlay gone through `alive_`.
AdOverlay::~AdOverlay() = default;

void AdOverlay::Build() {
  GameObject& root = engine_->CreateObject("AdOverlay");
  engine_->DontDestroyOnLoad(root);
  root.AddComponent<Canvas>().sortOrder = kOverlaySortOrder;

  GameObject& background = root.AddChild("Background");
  Rect(background, {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0});
  auto& shade = background.AddComponent<Image>();
  shade.color = glm::vec4(0.06F, 0.06F, 0.08F, 1.0F);
  shade.raycastTarget = true;  // swallows every press meant for the game beneath

  GameObject& title = root.AddChild("Advertisement");
  Rect(title, {0.5F, 1}, {0.5F, 1}, {0.5F, 1}, {0, -40}, {600, 80});
  Label(title, "Advertisement", 48);

  GameObject& unit = root.AddChild("Unit");
  Rect(unit, {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {900, 60});
  unitLabel_ = unit;
  Label(unit, "", 28);

  GameObject& countdown = root.AddChild("Countdown");
  Rect(countdown, {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {90, 90});
  Label(countdown, "", 40);
  countdown_ = countdown;

  GameObject& close = root.AddChild("CloseButton");
  Rect(close, {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {90, 90});
  close.AddComponent<Image>().color = glm::vec4(0.25F, 0.25F, 0.28F, 1.0F);
  auto& button = close.AddComponent<Button>();
  // The button holds only a weak reference, so a press after the overlay is destroyed finds no
  // cell and does nothing.
  std::weak_ptr<AdOverlay*> weak = alive_;
  button.AddClickListener([weak] {
    if (auto cell = weak.lock()) {
      (*cell)->OnClosePressed();
    }
  });
  GameObject& cross = close.AddChild("Label");
  Rect(cross, {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0});
  Label(cross, "X", 44);
  // The countdown and the close control share the same corner rectangle, so just one of them may
  // be active at a time.
  close_ = close;

  root_ = root;
}

void AdOverlay::Show(std::string_view unitName, std::function<void()> onClose) {
  if (!root_) {
    Build();
  }
  onClose_ = std::move(onClose);
  // No real count is negative, so the next SetSecondsLeft is sure to write the label.
  lastShownSeconds_ = -1;
  if (GameObject* unit = unitLabel_.get()) {
    if (auto* text = unit->GetComponent<Text>()) {
      text->text = "Test ad: " + std::string(unitName);
    }
  }
  if (GameObject* close = close_.get()) {
    close->SetActive(false);
  }
  root_->SetActive(true);
  visible_ = true;
  if (auto* audio = engine_->GetService<AudioSystem>()) {
    // Remembered so that Hide leaves the sound paused if it was paused before the ad.
    audioWasPaused_ = audio->paused();
    audio->SetPaused(true);
  }
}

void AdOverlay::SetSecondsLeft(double seconds) {
  if (!visible_) {
    return;
  }
  // Rounds up, so 4.2 shows 5 and zero comes only when the time is over. The small subtraction
  // keeps 3.0000000001 from showing as 4.
  const int whole = std::max(0, static_cast<int>(std::ceil(seconds - 1e-9)));
  if (whole == lastShownSeconds_) {
    return;
  }
  lastShownSeconds_ = whole;
  if (GameObject* countdown = countdown_.get()) {
    countdown->SetActive(whole > 0);
    if (auto* text = countdown->GetComponent<Text>()) {
      text->text = std::to_string(whole);
    }
  }
  if (GameObject* close = close_.get()) {
    close->SetActive(whole <= 0);
  }
}

void AdOverlay::Hide() {
  if (!visible_) {
    return;
  }
  visible_ = false;
  onClose_ = nullptr;
  if (GameObject* root = root_.get()) {
    root->SetActive(false);
  }
  if (auto* audio = engine_->GetService<AudioSystem>()) {
    audio->SetPaused(audioWasPaused_);
  }
}

void AdOverlay::OnClosePressed() {
  if (!visible_ || !onClose_) {
    return;
  }
  // Called through a copy because the callback may call Hide, which clears `onClose_` while it is
  // still running.
  auto close = onClose_;
  close();
}

}  // namespace bv
