#pragma once

#include <string>
#include <vector>

#include "platform/net/texture.h"

namespace bv {

/// One picture of the promotion feed shipped with the game.
struct PromoArt {
  /// File name inside content/promo/.
  std::string fileName;
  Texture picture;
};

/// The icons (192×192), rectangle tiles (600×150) and full-screen pictures (960×540) of
/// the sibling games and of this game, drawn from simple shapes. Always the same pixels.
std::vector<PromoArt> MakePromoArt();

}  // namespace bv
