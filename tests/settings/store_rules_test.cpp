// The read and write rules every settings store follows, run against both stores.

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/settings/in_memory_settings_store.h"
#include "platform/settings/sqlite_settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace bv {
namespace {

using testing_support::LogCapture;
using testing_support::TempFolder;

// One store implementation to run the rules against. `name` becomes the end of the test name, so
// it must be unique and made of letters, digits or underscores.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<SettingsStore>(const TempFolder&)> make;
};

// Every test gets a new store in a new folder, so no test sees the keys of another.
class StoreRulesTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    store_ = GetParam().make(folder_);
    ASSERT_NE(store_, nullptr);
  }

  // Declared before store_ because members are destroyed in reverse: the store closes its file
  // before the folder is removed.
  TempFolder folder_;
  std::unique_ptr<SettingsStore> store_;
};

// With no fallback given, an absent key reads as 0 or as an empty string.
TEST_P(StoreRulesTest, AbsentKeyReadsAsDefault) {
  EXPECT_FALSE(store_->HasKey("LevelCompleted"));
  EXPECT_EQ(store_->GetInt("LevelCompleted"), 0);
  EXPECT_EQ(store_->GetInt("current_training_level", 1), 1);
  EXPECT_EQ(store_->GetString("VehicleControl"), "");
  EXPECT_EQ(store_->GetString("VehicleControl", "Arrows"), "Arrows");
}

TEST_P(StoreRulesTest, ValuesReadBackExactly) {
  struct Case {
    std::string key;
    SettingValue value;
  };
  // Covers the limits of int, empty keys and values, multi-byte text, zero bytes, and keys that
  // would change a statement if pasted into SQL instead of bound. The length 8 for "With\0Nul"
  // counts 4 letters, the zero byte and 3 letters.
  const Case cases[] = {
      {"LevelCompleted", 7},
      {"CurrentFlag", -1},
      {"Max", INT_MAX},
      {"Min", INT_MIN},
      {"Zero", 0},
      {"TrafficIntensity", std::string("LOW")},
      {"Empty", std::string()},
      {"", std::string("empty key")},
      {"Unicode \xC3\xA9\xE2\x82\xAC", std::string("\xF0\x9F\x9A\x9A truck")},
      {std::string("With\0Nul", 8), std::string("a\0b", 3)},
      {"'; DROP TABLE settings; --", std::string("\" OR 1=1 --")},
      {"?1", 5},
  };
  for (const Case& c : cases) {
    if (const int* number = std::get_if<int>(&c.value)) {
      ASSERT_TRUE(store_->SetInt(c.key, *number)) << c.key;
    } else {
      ASSERT_TRUE(store_->SetString(c.key, std::get<std::string>(c.value))) << c.key;
    }
  }
  // Reading starts only after all the writes, so a key that overwrote another one would be
  // noticed.
  for (const Case& c : cases) {
    EXPECT_TRUE(store_->HasKey(c.key)) << c.key;
    if (const int* number = std::get_if<int>(&c.value)) {
      // The fallback 12345 is none of the stored numbers, so a lost key cannot pass by reading as
      // its default.
      EXPECT_EQ(store_->GetInt(c.key, 12345), *number) << c.key;
    } else {
      EXPECT_EQ(store_->GetString(c.key, "default"), std::get<std::string>(c.value)) << c.key;
    }
  }
  // A store that cut keys at the zero byte would have kept "With\0Nul" under this name.
  EXPECT_FALSE(store_->HasKey("With"));
}

TEST_P(StoreRulesTest, KeysAreCaseSensitive) {
  ASSERT_TRUE(store_->SetString("Sound", "On"));
  ASSERT_TRUE(store_->SetString("sound", "Off"));
  EXPECT_EQ(store_->GetString("Sound"), "On");
  EXPECT_EQ(store_->GetString("sound"), "Off");
  EXPECT_FALSE(store_->HasKey("SOUND"));
}

// A type mismatch reads like an absent key although HasKey still says true, so callers cannot tell
// the two apart by the value alone.
TEST_P(StoreRulesTest, ReadingWithTheOtherTypeGivesTheDefault) {
  ASSERT_TRUE(store_->SetInt("QualitySetting", 3));
  ASSERT_TRUE(store_->SetString("IsOffline", "No"));
  EXPECT_TRUE(store_->HasKey("QualitySetting"));
  EXPECT_EQ(store_->GetString("QualitySetting"), "");
  EXPECT_EQ(store_->GetString("QualitySetting", "fallback"), "fallback");
  EXPECT_EQ(store_->GetInt("IsOffline"), 0);
  EXPECT_EQ(store_->GetInt("IsOffline", 9), 9);
}

TEST_P(StoreRulesTest, WriteWithTheOtherTypeReplacesAndWarns) {
  ASSERT_TRUE(store_->SetInt("CurrentSteeringWheel", 5));
  // Capture starts after the first write, so the counts below cover the type changes only.
  LogCapture log;
  ASSERT_TRUE(store_->SetString("CurrentSteeringWheel", "5"));
  EXPECT_EQ(store_->GetString("CurrentSteeringWheel"), "5");
  // The string "5" is not parsed into a number: the integer read gives its fallback, -7.
  EXPECT_EQ(store_->GetInt("CurrentSteeringWheel", -7), -7);
  EXPECT_EQ(log.Matching(LogLevel::Warning, {"\"CurrentSteeringWheel\"", "an integer", "a string"})
                .size(),
            1U);

  ASSERT_TRUE(store_->SetInt("CurrentSteeringWheel", 2));
  EXPECT_EQ(store_->GetInt("CurrentSteeringWheel"), 2);
  EXPECT_EQ(store_->GetString("CurrentSteeringWheel", "none"), "none");
  // The total is now two, one warning for each direction of the change.
  EXPECT_EQ(log.Matching(LogLevel::Warning, {"\"CurrentSteeringWheel\""}).size(), 2U);
}

TEST_P(StoreRulesTest, OverwriteWithTheSameTypeIsQuiet) {
  LogCapture log;
  ASSERT_TRUE(store_->SetInt("GameplayTime", 60));
  ASSERT_TRUE(store_->SetInt("GameplayTime", 120));
  // Writing the value already stored must succeed as well, without a log line.
  ASSERT_TRUE(store_->SetInt("GameplayTime", 120));
  EXPECT_EQ(store_->GetInt("GameplayTime"), 120);
  // No parts are given, so any warning at all would fail the test, whatever its text.
  EXPECT_TRUE(log.Matching(LogLevel::Warning, {}).empty());
  EXPECT_TRUE(log.Matching(LogLevel::Error, {}).empty());
}

// Runs each rule once per store, under names such as
// BothStores/StoreRulesTest.KeysAreCaseSensitive/Sqlite. A new kind of store joins by adding an
// entry here.
INSTANTIATE_TEST_SUITE_P(
    BothStores, StoreRulesTest,
    ::testing::Values(StoreKind{"InMemory",
                                [](const TempFolder&) -> std::unique_ptr<SettingsStore> {
                                  return std::make_unique<InMemorySettingsStore>();
                                }},
                      StoreKind{"Sqlite",
                                [](const TempFolder& folder) -> std::unique_ptr<SettingsStore> {
                                  // The file does not exist yet, so each test also goes through
                                  // creating the schema.
                                  return SqliteSettingsStore::Open(folder / "settings.db");
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bv
