/*
 * Checks the reading of the level catalogue from JSON, both the file in the content folder and
 * short texts written into the tests. A good record becomes a LevelData, while a bad one becomes
 * an error message and leaves the others in place. Errors are returned in the result next to the
 * levels, so a test can check both after one call.
 */
#include <set>

#include <gmock/gmock.h>

#include "core/route_catalogue.h"
#include "platform/engine/log.h"

namespace bv {
namespace {

using ::testing::HasSubstr;

class QuietLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetLogSink hands back the sink it replaces. It is kept and put back in TearDown, so tests
    // outside this fixture log as before.
    previous_ = SetLogSink([](LogLevel, std::string_view, std::string_view) {});
  }
  void TearDown() override { SetLogSink(std::move(previous_)); }

 private:
  LogSink previous_;
};

using RouteCatalogueTest = QuietLog;

TEST_F(RouteCatalogueTest, ShippedCatalogueIsValidAndUsesEveryTruckAndDestination) {
  // Built from the source directory, so the test does not depend on the folder it is started in.
  const RouteCatalogue catalogue =
      LoadRouteCatalogue(std::string(BRIMVALE_SOURCE_DIR) + "/content/route_levels.json");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(catalogue.errors.empty()) << catalogue.errors.front();
  ASSERT_GE(catalogue.levels.size(), 12U);
  // Sets drop repeats, so their sizes give the number of different trucks and destinations in use,
  // however many levels share one.
  std::set<LevelData::ThisLevelTruck> trucks;
  std::set<LevelData::FinalPoint> destinations;
  for (const LevelData& level : catalogue.levels) {
    trucks.insert(level._ThisLevelTruck);
    destinations.insert(level._FinalPoint);
    EXPECT_FALSE(level.CargoName.empty());
  }
  EXPECT_EQ(trucks.size(), 7U);
  EXPECT_EQ(destinations.size(), 7U);
}

TEST_F(RouteCatalogueTest, RecordsKeepTheirFieldsAndDefaults) {
  const RouteCatalogue catalogue = ParseRouteCatalogue(
      R"({"levels": [{"CargoName": "Logs", "_StartingPoint": "Quetta", "_FinalPoint": "SeaPort",
                      "_ThisLevelTruck": "SuperCargoTruck"}]})",
      "levels.json");
  ASSERT_TRUE(catalogue.errors.empty());
  ASSERT_EQ(catalogue.levels.size(), 1U);
  const LevelData& level = catalogue.levels[0];
  // The record leaves out LevelTime and LevelNumber, so 350 and 0 are the defaults.
  EXPECT_EQ(level.LevelTime, 350);
  EXPECT_EQ(level.LevelNumber, 0);
  EXPECT_EQ(NameOf(level._StartingPoint), "Quetta");
  // The numbers behind the names are pinned as well: inserting or reordering enum values would
  // shift them and fail here.
  EXPECT_EQ(static_cast<int>(level._StartingPoint), 15);
  EXPECT_EQ(static_cast<int>(level._FinalPoint), 5);
  EXPECT_EQ(static_cast<int>(level._ThisLevelTruck), 6);
}

// One bad record as JSON text, with the part of the error message that must name its problem.
struct BadRecord {
  const char* record;
  const char* message;
};

// Joins the silenced log with a test parameter, which TEST_P needs; QuietLog alone derives from
// the plain Test class.
class BadRecords : public QuietLog, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(BadRecords, AreRefusedWithFileAndRecordNamedAndTheRestKept) {
  // A good record goes in front of the bad one. Records are counted from 1, so the error must name
  // record 2, and the surviving Fuel level shows that one refusal does not discard the rest.
  const std::string text = std::string(R"({"levels": [)") +
                           R"({"CargoName": "Fuel", "_StartingPoint": "Kpk", "_FinalPoint": "Kpk",
                               "_ThisLevelTruck": "TankerTruck"}, )" +
                           GetParam().record + "]}";
  const RouteCatalogue catalogue = ParseRouteCatalogue(text, "route_levels.json");
  ASSERT_EQ(catalogue.errors.size(), 1U);
  EXPECT_THAT(catalogue.errors[0], HasSubstr("route_levels.json: record 2 "));
  EXPECT_THAT(catalogue.errors[0], HasSubstr(GetParam().message));
  ASSERT_EQ(catalogue.levels.size(), 1U);
  EXPECT_EQ(catalogue.levels[0].CargoName, "Fuel");
}

// Apart from the one that is not an object, the cases break a single thing in an otherwise
// complete record, so one error is expected. "kpk" differs from the valid "Kpk" by case alone,
// which shows that names are matched exactly, and the truck given as 3 shows that the number
// behind a name is not accepted for it.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, BadRecords,
    ::testing::Values(
        BadRecord{R"("just text")", "is not an object"},
        BadRecord{
            R"({"_StartingPoint": "Kpk", "_FinalPoint": "Kpk", "_ThisLevelTruck": "TankerTruck"})",
            "CargoName is missing"},
        BadRecord{
            R"({"CargoName": "X", "_StartingPoint": "kpk", "_FinalPoint": "Kpk", "_ThisLevelTruck": "TankerTruck"})",
            "_StartingPoint has the unknown name \"kpk\""},
        BadRecord{
            R"({"CargoName": "X", "_StartingPoint": "Kpk", "_FinalPoint": "Mars", "_ThisLevelTruck": "TankerTruck"})",
            "_FinalPoint has the unknown name \"Mars\""},
        BadRecord{
            R"({"CargoName": "X", "_StartingPoint": "Kpk", "_FinalPoint": "Kpk", "_ThisLevelTruck": 3})",
            "_ThisLevelTruck is missing or not a name"},
        BadRecord{
            R"({"CargoName": "X", "LevelTime": "long", "_StartingPoint": "Kpk", "_FinalPoint": "Kpk", "_ThisLevelTruck": "TankerTruck"})",
            "LevelTime must be a 32-bit integer"},
        // Numbers past the 32-bit range are refused, not wrapped: 2^64 - 1 must not read
        // as -1, 2^32 + 1 must not read as 1.
        BadRecord{
            R"({"CargoName": "X", "LevelNumber": 18446744073709551615, "_StartingPoint": "Kpk", "_FinalPoint": "Kpk", "_ThisLevelTruck": "TankerTruck"})",
            "LevelNumber must be a 32-bit integer"},
        BadRecord{
            R"({"CargoName": "X", "LevelTime": 4294967297, "_StartingPoint": "Kpk", "_FinalPoint": "Kpk", "_ThisLevelTruck": "TankerTruck"})",
            "LevelTime must be a 32-bit integer"},
        BadRecord{
            R"({"CargoName": "X", "LevelTime": 350.5, "_StartingPoint": "Kpk", "_FinalPoint": "Kpk", "_ThisLevelTruck": "TankerTruck"})",
            "LevelTime must be a 32-bit integer"},
        BadRecord{
            R"({"CargoName": "X", "Cargo": "Y", "_StartingPoint": "Kpk", "_FinalPoint": "Kpk", "_ThisLevelTruck": "TankerTruck"})",
            "unknown field \"Cargo\""}));

TEST_F(RouteCatalogueTest, UnreadableOrMalformedFilesAreOneClearError) {
  // ElementsAre with one matcher demands exactly one error, so a broken file must not also produce
  // messages about its records.
  EXPECT_THAT(ParseRouteCatalogue("{not json", "a.json").errors,
              ::testing::ElementsAre(HasSubstr("a.json: not a JSON object")));
  EXPECT_THAT(LoadRouteCatalogue("/nonexistent/levels.json").errors,
              ::testing::ElementsAre(HasSubstr("/nonexistent/levels.json: cannot be read")));
}

}  // namespace
}  // namespace bv
