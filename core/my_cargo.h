#pragma once

#include "platform/engine/object_ref.h"

namespace bv {

/// The cargo of a truck: a holder whose direct children are every cargo item the truck
/// can carry, each named after a cargo name of the route catalogue.
class MyCargo : public Component {
  BV_COMPONENT(MyCargo)

 public:
  ObjectRef MyCargoItems;
};

}  // namespace bv
