#pragma once

#include "platform/engine/engine.h"

namespace bv {

/// A checkpoint marker that tilts to suit the camera: 90 degrees lays a standing marker flat
/// for the top-down camera, 0 stands it up again.
class TransformHandler final : public Component {
  BV_COMPONENT(TransformHandler)

 public:
  /// Sets the local tilt about X to `angle` degrees, keeping the Y and Z angles.
  void SetRotation(float angle);
};

}  // namespace bv
