#pragma once

#include "platform/engine/engine.h"

namespace bv::test {

/// A small scene for drawing tests: a camera looking at a red box standing on grey ground
/// under the noon sky, and a canvas with an image in the top-left corner, a half-filled
/// bar at the bottom, a rich-text label at the top centre, a button and a slider.
void BuildDrawingTestScene(Scene& scene);

}  // namespace bv::test
