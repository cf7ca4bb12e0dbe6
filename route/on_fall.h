#pragma once

#include <cstdint>

#include "platform/engine/component.h"

namespace bv {

class PlayUI;

/// On a collider of the route truck (cab, body): the run fails, once, when that part
/// physically touches the ground tagged "Terrain".
class OnFall : public Component {
  BV_COMPONENT(OnFall)

 public:
  /// The level controller, found when the component starts (null without one).
  PlayUI* playui() const;

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void FindLevelController();

  std::uint64_t playuiId_ = 0;
};

}  // namespace bv
