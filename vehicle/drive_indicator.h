#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class CarController;

/// The speed and gear readout of the driving interface. The gear reads "R" in reverse,
/// "D1".."Dn" forward and "N" with the engine off; the speed is signed along the truck, so
/// rolling backwards never reads as driving forwards.
class DriveIndicator final : public Component {
  BV_COMPONENT(DriveIndicator)

 public:
  /// The objects holding the speed (km/h) and gear Texts.
  ObjectRef SpeedText;
  ObjectRef GearText;
  glm::vec4 ForwardColor{1.0F, 1.0F, 1.0F, 1.0F};
  glm::vec4 ReverseColor{1.0F, 0.25F, 0.2F, 1.0F};

  /// What the readout shows for a vehicle (none: "0" and "N").
  static std::string SpeedLabel(const CarController* car);
  static std::string GearLabel(const CarController* car);

  void LateUpdate() override;
};

}  // namespace bv
