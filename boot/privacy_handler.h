#pragma once

#include "platform/engine/engine.h"

namespace bv {

class Button;

/// Makes the button on its own object open the privacy policy (through the ad manager).
class PrivacyHandler final : public Component {
  BV_COMPONENT(PrivacyHandler)

 public:
  /// The button of this object, taken when the scene starts.
  Button* PrivacyPolicyBtn = nullptr;

  void Start() override;
};

}  // namespace bv
