#pragma once

#include <string>

namespace bv {

/// What the menu asks of the analytics manager and of the promotion interstitial, so the
/// menu folder need not include them. The game's composition installs one as an engine
/// service; without it the menu logs no events and never shows the promotion.
class MenuServices {
 public:
  MenuServices() = default;
  MenuServices(const MenuServices&) = delete;
  MenuServices& operator=(const MenuServices&) = delete;
  virtual ~MenuServices() = default;

  /// A level of mode `modename` is about to be played.
  virtual void MostPlayedMode(const std::string& modename) = 0;
  /// A custom promotion tile (label "tovrin" or "kelmor") was clicked.
  virtual void CustomAdClick(const std::string& adname) = 0;
  /// True when the full-screen promotion of the menu can be shown now (ads not removed and
  /// a promotion loaded).
  virtual bool CanShowPromotion() = 0;
  virtual void ShowPromotion() = 0;
};

}  // namespace bv
