#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace bv {

/// A button component that loads a scene by name (the name is the button's argument).
class LoadThisScene final : public Component {
  BV_COMPONENT(LoadThisScene)

 public:
  /// Loads `levelname` at the end of the frame; an unknown name is logged and ignored.
  void LoadScene(const std::string& levelname);
};

}  // namespace bv
