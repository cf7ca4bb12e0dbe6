/*
 * Fills two Texts once, in Start, from the first CheckpointLevelHandler found on the handler
 * object.
 */
#include "modes/mode_level_badge.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/checkpoint_mode.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace bv {
namespace {

void Write(const ObjectRef& object, const std::string& text) {
  if (auto* t = object ? object->GetComponent<Text>() : nullptr) {
    t->text = text;
  }
}

}  // namespace

void ModeLevelBadge::Start() {
  GameObject* o = handler.get();
  const CheckpointLevelHandler* h = nullptr;
  if (o != nullptr) {
    for (const auto& c : o->components()) {
      if ((h = dynamic_cast<const CheckpointLevelHandler*>(c.get())) != nullptr) {
        break;
      }
    }
  }
  // The play handler reports level 0 before SetupLevel or when it has no levels; both texts then
  // stay as they are.
  if (h == nullptr || h->CurrentLevel() < 1) {
    return;
  }
  char level[32];
  std::snprintf(level, sizeof level, "LEVEL %02d", h->CurrentLevel());
  const int seconds = std::max(0, h->GetCurrentLevelTime());
  char time[32];
  // 185 seconds reads 03:05; a negative time was raised to 0 above and reads 00:00.
  std::snprintf(time, sizeof time, "%02d:%02d", (seconds / 60) % 60, seconds % 60);
  Write(LevelText, level);
  Write(TimeText, time);
}

}  // namespace bv
