#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class OperationRegistry;

/// A pager of the menu: one item of `Items` shown at a time, stepped by its previous and
/// next buttons.
class SelectionLeftRight final : public Component {
  BV_COMPONENT(SelectionLeftRight)

 public:
  std::vector<ObjectRef> Items;
  ObjectRef LeftBtn;
  ObjectRef RightBtn;
  /// Index of the visible item.
  int CurrentItem = 0;

  /// Moves by `number` items (the buttons step by -1 / +1). A step that would leave the
  /// list is ignored with a log line.
  void ShowItem(int number);
};

void RegisterSelectionLeftRightOperations(OperationRegistry& registry);

}  // namespace bv
