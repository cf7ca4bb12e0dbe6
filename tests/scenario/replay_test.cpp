// A recorded run played back from its journal ends where the run ended.
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>

#include "driver_process.h"

namespace bv::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Gives each test one folder that holds the journal and a subfolder for each run's data, so a
// recording and its replay can start from separate settings.
class RecordAndReplay : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Builds the full argument list for RunGameToEnd. The DriverProcess runs pass just the data
  // folder and their extra arguments.
  std::vector<std::string> Args(const std::string& data) const {
    return {"--automation", "--data-dir", (dir / data).string()};
  }
  // Has to be declared before the journal path, which is built from it during member
  // initialization.
  std::filesystem::path dir = FreshDataDir("record-replay");
  std::filesystem::path journal = dir / "run.journal";
};

std::vector<json> ReplyLines(const std::string& out) {
  std::vector<json> replies;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // Parsing without exceptions turns a line that is not JSON into a discarded value. It still
    // counts as a reply, so stray output breaks the size check instead of throwing.
    replies.push_back(json::parse(line, nullptr, false));
  }
  return replies;
}

TEST_F(RecordAndReplay, AScriptedDriveReplaysToTheSameStateAndVehicle) {
  json start;
  json end;
  {
    // The inner scope ends the recording process before the journal is replayed.
    DriverProcess game(dir / "recorded", {"--record", journal.string()});
    ASSERT_EQ(game.Send({{"cmd", "load"}, {"scene", "PhysicsTest"}})["ok"], true);
    game.Send({{"cmd", "step"}, {"frames", 2}});
    start = game.Send({{"cmd", "vehicle"}});
    ASSERT_EQ(
        game.Send({{"cmd", "invoke"}, {"type", "CarController"}, {"method", "StartEngine"}})["ok"],
        true);
    game.Send({{"cmd", "input"}, {"throttle", 1}});
    game.Send({{"cmd", "advance"}, {"seconds", 4}});
    game.Send({{"cmd", "input"}, {"throttle", 0.7}, {"steer", -0.5}});
    // The malformed line and the refused input belong to the script on purpose. With them, fifteen
    // lines are sent before quit, matching the count expected from the replay.
    game.SendLine("not a command");
    game.Send({{"cmd", "input"}, {"throttle", 2}});  // refused, and journaled as such
    game.Send({{"cmd", "step"}, {"frames", 90}});
    game.Send({{"cmd", "game.set"}, {"field", "Truck"}, {"value", "TankerTruck"}});
    game.Send({{"cmd", "input"}, {"brake", 1}, {"throttle", 0}});
    game.Send({{"cmd", "advance"}, {"seconds", 1.5}});
    end = game.Send({{"cmd", "state"}});
    end["vehicle"] = game.Send({{"cmd", "vehicle"}});
    ASSERT_EQ(game.Quit(), 0);
  }
  // Distance over the ground from indexes 0 and 2. Without this check, a truck that never moved
  // would let the comparison below pass while proving little.
  const double moved =
      std::hypot(end["vehicle"]["position"][0].get<double>() - start["position"][0].get<double>(),
                 end["vehicle"]["position"][2].get<double>() - start["position"][2].get<double>());
  ASSERT_GT(moved, 20.0) << "the truck drove";

  // The replay gets its own data folder, so it cannot pick up settings saved by the recorded run.
  std::vector<std::string> replayArgs = Args("replayed");
  replayArgs.insert(replayArgs.end(), {"--replay", journal.string()});
  const FinishedRun replay =
      RunGameToEnd(replayArgs, "{\"cmd\":\"state\"}\n{\"cmd\":\"vehicle\"}\n{\"cmd\":\"quit\"}\n");
  ASSERT_EQ(replay.status, 0) << replay.err;
  const std::vector<json> replies = ReplyLines(replay.out);
  ASSERT_EQ(replies.size(), 3U) << "only the new commands are answered: " << replay.out;
  json replayed = replies[0];
  // Rebuilds the shape of the recorded end state, with the vehicle reply nested in the state
  // reply. The comparison is then exact, with no tolerance for floating-point drift.
  replayed["vehicle"] = replies[1];
  EXPECT_EQ(replayed, end);
  EXPECT_THAT(replay.err, HasSubstr("played back 15 commands"));
  EXPECT_THAT(replay.err, ::testing::Not(HasSubstr("[error]")));
}

TEST_F(RecordAndReplay, AJournalThatCannotBeFollowedStopsTheRun) {
  // The temporary stream closes at the end of this statement, so the journal is complete on disk
  // before the game reads it.
  std::ofstream(journal) << "{\"journal\": 1, \"seed\": 1}\n";
  std::vector<std::string> args = Args("a");
  args.insert(args.end(), {"--replay", journal.string()});
  FinishedRun run = RunGameToEnd(args, "{\"cmd\":\"scene\"}\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr(journal.string() + ": line 1"));

  // A run that began on a first launch is not played over settings it did not have.
  {
    DriverProcess first(dir / "used", {"--record", journal.string()});
    // Storing a setting leaves this folder with data that the recorded run did not have at its
    // start.
    first.Send({{"cmd", "settings.set"}, {"key", "Coins"}, {"type", "int"}, {"value", 5}});
    ASSERT_EQ(first.Quit(), 0);
  }
  // Reusing the recording's own folder is the point here: the same journal would otherwise start
  // from an empty one.
  args = Args("used");
  args.insert(args.end(), {"--replay", journal.string()});
  run = RunGameToEnd(args, "{\"cmd\":\"scene\"}\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("fresh data folder"));
}

}  // namespace
}  // namespace bv::test
