#pragma once

#include <string_view>

namespace bv {

class SettingsStore;

/// The flag that flies on the trucks: the stored "CurrentFlag" while "FlagSelected" is "Yes",
/// or -1 for none. A stored number outside the `flagCount` flags (an edited or older store,
/// or "Yes" with no flag chosen) is put back to no flag ("CurrentFlag" -1, "FlagSelected"
/// "No") with a log line under `subsystem`, so no reader indexes past the list.
int StoredFlyingFlag(SettingsStore& store, int flagCount, std::string_view subsystem);

/// `stored` when it names one of `skinCount` steering-wheel skins; otherwise the free skin
/// (the last one), with a log line under `subsystem`. -1 when there are no skins.
int SteeringWheelInList(int stored, int skinCount, std::string_view subsystem);

}  // namespace bv
