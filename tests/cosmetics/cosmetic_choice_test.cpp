/*
 * Checks, without starting the game, the two helpers that bring a stored cosmetic choice back
 * inside its list. StoredFlyingFlag returns the flag to fly and also repairs the store, so its
 * rows pin the result and both keys afterwards. SteeringWheelInList only maps a number, so its
 * rows hold skin, count and expected skin.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/cosmetic_choice.h"
#include "platform/settings/in_memory_settings_store.h"

namespace bv::test {
namespace {

TEST(StoredFlyingFlag, AStoredFlagOutsideTheListFallsBackToNoFlagInTheStore) {
  struct Case {
    const char* what;
    int current;
    const char* selected;
    int flies;
    int currentAfter;
    const char* selectedAfter;
  };
  // With 16 flags, 0 to 15 are valid and -1 means none. A valid 3 with "No" returns -1 but stays
  // stored.
  const Case cases[] = {
      {"flying", 3, "Yes", 3, 3, "Yes"},
      {"last flag flying", 15, "Yes", 15, 15, "Yes"},
      {"taken down keeps its number", 3, "No", -1, 3, "No"},
      {"none chosen yet", -1, "No", -1, -1, "No"},
      {"flying with none chosen", -1, "Yes", -1, -1, "No"},
      {"past the list, flying", 16, "Yes", -1, -1, "No"},
      {"past the list, taken down", 40, "No", -1, -1, "No"},
      {"below -1", -7, "Yes", -1, -1, "No"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InMemorySettingsStore store;
    store.SetInt("CurrentFlag", c.current);
    store.SetString("FlagSelected", c.selected);
    EXPECT_EQ(StoredFlyingFlag(store, 16, "test"), c.flies);
    EXPECT_EQ(store.GetInt("CurrentFlag"), c.currentAfter);
    EXPECT_EQ(store.GetString("FlagSelected"), c.selectedAfter);
  }
}

TEST(StoredFlyingFlag, AnEmptyStoreFliesNothingAndWritesNothing) {
  InMemorySettingsStore store;
  EXPECT_EQ(StoredFlyingFlag(store, 16, "test"), -1);
  EXPECT_FALSE(store.HasKey("CurrentFlag"));
  EXPECT_FALSE(store.HasKey("FlagSelected"));
}

TEST(SteeringWheelInList, ASkinOutsideTheListIsTheFreeLastOne) {
  // The fallback is count - 1: 6 of 6 gives 5, and an empty list gives -1.
  const int cases[][3] = {{0, 6, 0},  {5, 6, 5}, {6, 6, 5}, {-1, 6, 5},
                          {99, 6, 5}, {2, 3, 2}, {0, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c[0]) + " of " + std::to_string(c[1]));
    EXPECT_EQ(SteeringWheelInList(c[0], c[1], "test"), c[2]);
  }
}

}  // namespace
}  // namespace bv::test
