#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/object_ref.h"
#include "platform/engine/task.h"

namespace bv {

class Engine;

// What the flag, steering-wheel and eagle offers of the menu share: their list entries (an
// image showing the item, child 1 the chosen mark, child 2 the lock), their sounds and the
// unlock kept in the store.
namespace menu {

inline constexpr std::size_t kChosenMark = 1;
inline constexpr std::size_t kLockMark = 2;

/// The message of a rewarded ad that brought no reward (no ad, a skipped or failed one).
inline constexpr const char* kNoRewardText =
    "<color=red>ERROR</color>\n<size=30>- Ad is not available or ad is skipped\n- Check "
    "internet connnection\n- Try again\n</size>";

/// Shows or hides child `index` of a list entry; an entry without it is skipped.
void ShowEntryChild(const ObjectRef& entry, std::size_t index, bool shown);
/// The sprite of the image on `ref` (empty without one).
std::string SpriteOf(const ObjectRef& ref);
void SetSprite(const ObjectRef& ref, const std::string& sprite);
/// Plays `clip` on the audio source of `source`.
void PlayClip(const ObjectRef& source, const std::string& clip);
/// Stores "Yes" under the unlock key `key`. When the store will not keep it, the old value
/// is put back for the run too (the game plays on with what a restart would find), the
/// failure is logged and the result is false.
bool StoreUnlock(Engine& engine, std::string_view key);
/// Shows the result `panel` with `text` on `label` for `seconds` real seconds (a pause does
/// not hold it), then hides it and closes the rewarded-ad request ("None").
Task ShowAdResult(Engine& engine, ObjectRef panel, ObjectRef label, std::string text,
                  double seconds);

}  // namespace menu
}  // namespace bv
