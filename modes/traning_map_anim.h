#pragma once

#include "platform/engine/engine.h"

namespace bv {

/// Steps through the pictures of a level map (the children of its object), one per real
/// second, from child 0 round to child 0 again, for as long as the object is active.
class TraningMapAnim final : public Component {
  BV_COMPONENT(TraningMapAnim)

 public:
  static constexpr double kStepSeconds = 1.0;

  void Start() override;

 private:
  Task MapAnimCo();
};

}  // namespace bv
