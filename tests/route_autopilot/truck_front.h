#pragma once

#include <string_view>

namespace bv::test {

/// How far (m) the route truck `truck` (a truck resource name such as "SuperHeavyLogHauler")
/// reaches ahead of its middle, the point the driver reports as its position: the furthest
/// forward point of its solid colliders and of those of the cargo `cargo` it carries. Built
/// from the game's own truck resource, so a truck that is made longer is measured anew. Zero
/// for an unknown truck or one without solid colliders.
float TruckFront(std::string_view truck, std::string_view cargo);

}  // namespace bv::test
