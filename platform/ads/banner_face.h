#pragma once

#include <string>
#include <string_view>

#include "platform/ads/ads_sdk.h"
#include "platform/engine/object_ref.h"

namespace bv {

class Engine;

/// What a simulated banner looks like: a labelled box at the view's place and size, above the
/// game's canvases and below a full-screen ad. One per banner unit, reused by its next view.
class BannerFace {
 public:
  BannerFace(Engine& engine, std::string_view unitName);
  BannerFace(const BannerFace&) = delete;
  BannerFace& operator=(const BannerFace&) = delete;

  /// Places the box; sizes are SDK units, drawn as canvas units of the 1280x720 layout.
  void Place(AdSize size, AdPosition position);
  void SetShown(bool shown);
  /// The face's root object (persistent, named "AdBanner_" + unit name).
  GameObject* root() const { return root_.get(); }

 private:
  ObjectRef root_;
  ObjectRef box_;
};

}  // namespace bv
