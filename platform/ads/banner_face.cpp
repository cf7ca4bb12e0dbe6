/*
 * Builds a hidden, persistent canvas with one labelled box, which the owner then positions with
 * Place and turns on or off with SetShown. The two are independent: placing a box does not show
 * it, and hiding it keeps its place.
 */
#include "platform/ads/banner_face.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace bv {

namespace {

// Above the game's canvases, below the full-screen ad overlay.
constexpr int kBannerSortOrder = 29000;

struct Anchor {
  glm::vec2 at;
};

// Gives the screen point as fractions, with x from the left and y from the bottom. A value outside
// the enumerators falls back to the bottom centre.
Anchor AnchorOf(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return {{0.5F, 1.0F}};
    case AdPosition::Bottom:
      return {{0.5F, 0.0F}};
    case AdPosition::TopLeft:
      return {{0.0F, 1.0F}};
    case AdPosition::TopRight:
      return {{1.0F, 1.0F}};
    case AdPosition::BottomLeft:
      return {{0.0F, 0.0F}};
    case AdPosition::BottomRight:
      return {{1.0F, 0.0F}};
    case AdPosition::Center:
      return {{0.5F, 0.5F}};
  }
  return {{0.5F, 0.0F}};
}

}  // namespace

BannerFace::BannerFace(Engine& engine, std::string_view unitName) {
  GameObject& root = engine.CreateObject("AdBanner_" + std::string(unitName));
  engine.DontDestroyOnLoad(root);
  root.AddComponent<Canvas>().sortOrder = kBannerSortOrder;

  GameObject& box = root.AddChild("Box");
  box.AddComponent<RectTransform>();
  auto& image = box.AddComponent<Image>();
  image.color = glm::vec4(0.92F, 0.92F, 0.86F, 1.0F);
  image.raycastTarget = true;  // a tap on a banner is the banner's, not the game's

  GameObject& label = box.AddChild("Label");
  auto& rect = label.AddComponent<RectTransform>();
  rect.Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
  rect.sizeDelta = {0, 0};
  auto& text = label.AddComponent<Text>();
  text.text = "Test banner " + std::string(unitName);
  text.fontSize = 18;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = glm::vec4(0.1F, 0.1F, 0.1F, 1.0F);

  root.SetActive(false);
  root_ = root;
  box_ = box;
}

void BannerFace::Place(AdSize size, AdPosition position) {
  GameObject* box = box_.get();
  auto* rect = box != nullptr ? box->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) {
    return;
  }
  const glm::vec2 at = AnchorOf(position).at;
  if (size.anchoredAdaptive) {
    // Full screen width at the anchored edge.
    rect->Place({0.0F, at.y}, {1.0F, at.y}, {0.5F, at.y}, {0, 0});
    // The anchors already span the width, so the zero adds nothing to it; only the height comes
    // from the size.
    rect->sizeDelta = {0.0F, static_cast<float>(size.height)};
  } else {
    // One point serves as both anchors and pivot, so the box grows inwards from its edge: 300x250
    // at TopRight has its own top right corner on the screen's and extends left and down.
    rect->Place(at, at, at, {0, 0});
    rect->sizeDelta = {static_cast<float>(size.width), static_cast<float>(size.height)};
  }
}

void BannerFace::SetShown(bool shown) {
  // Does nothing when the root is gone or already in the wanted state.
  if (GameObject* root = root_.get(); root != nullptr && root->activeSelf() != shown) {
    root->SetActive(shown);
  }
}

}  // namespace bv
