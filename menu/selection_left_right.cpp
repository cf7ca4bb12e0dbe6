/*
 * Steps through a list by hiding the shown item, moving the index and showing the new one, while
 * the two buttons follow the ends of the list.
 */
#include "menu/selection_left_right.h"

#include <string>

#include "platform/engine/log.h"

namespace bv {
namespace {

void Show(const ObjectRef& ref, bool shown) {
  if (GameObject* o = ref.get()) {
    o->SetActive(shown);
  }
}

}  // namespace

void SelectionLeftRight::ShowItem(int number) {
  const int count = static_cast<int>(Items.size());
  // Widened before adding, so an extreme step cannot overflow int and slip past the range check.
  const long long target = static_cast<long long>(CurrentItem) + number;
  if (target < 0 || target >= count) {
    LogWarning("menu", "pager step " + std::to_string(number) + " from item " +
                           std::to_string(CurrentItem) + " leaves its " + std::to_string(count) +
                           " items: ignored");
    return;
  }
  // The starting index is a public field and may lie outside the list.
  if (CurrentItem >= 0 && CurrentItem < count) {
    Show(Items[static_cast<std::size_t>(CurrentItem)], false);
  }
  CurrentItem = static_cast<int>(target);
  if (CurrentItem == 1) {
    Show(LeftBtn, true);
  } else if (CurrentItem == 0) {
    Show(LeftBtn, false);
  }
  // A separate chain, since one item can matter to both buttons: of two items, item 1 shows the
  // left button and hides the right one.
  if (CurrentItem == count - 1) {
    Show(RightBtn, false);
  } else if (CurrentItem == count - 2) {
    Show(RightBtn, true);
  }
  Show(Items[static_cast<std::size_t>(CurrentItem)], true);
}

void RegisterSelectionLeftRightOperations(OperationRegistry& registry) {
  registry.Register(std::string(SelectionLeftRight::kTypeName), "ShowItem",
                    &SelectionLeftRight::ShowItem);
}

}  // namespace bv
