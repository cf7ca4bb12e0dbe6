/*
 * Checks NetworkReachability alone, then the "network" command and the HTTP client as installed
 * together in one engine. The command sets the reachability service, and that in turn decides
 * whether the client's network requests may go out. The detectors are lambdas, so the results do
 * not depend on the real network.
 */
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/automation/command_registry.h"
#include "platform/automation/net_commands.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/net/net_services.h"
#include "platform/net/network_reachability.h"

namespace bv {
namespace {

TEST(NetworkReachability, DetectionIsReusedForASecondAndTheOverrideWins) {
  int checks = 0;
  bool up = false;
  // Counts its runs, so the test can tell a remembered result from a fresh one.
  NetworkReachability reachability([&] {
    ++checks;
    return up;
  });
  EXPECT_FALSE(reachability.IsReachable());
  up = true;
  EXPECT_FALSE(reachability.IsReachable());  // within the recheck interval
  EXPECT_EQ(checks, 1);
  reachability.SetOverride(true);
  EXPECT_TRUE(reachability.IsReachable());
  EXPECT_FALSE(reachability.IsForcedOffline());
  reachability.SetOverride(false);
  EXPECT_FALSE(reachability.IsReachable());
  EXPECT_TRUE(reachability.IsForcedOffline());
  // Neither override asked the detector: the count is still that of the first call.
  EXPECT_EQ(checks, 1);
  // Clearing the override also clears the forced state. Offline counts as forced only when an
  // override says so, not when detection does.
  reachability.SetOverride(std::nullopt);
  EXPECT_FALSE(reachability.IsForcedOffline());
}

class NetCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The detector reports no network, so wherever a test below sees the service reachable, that
    // does not come from detection.
    InstallNetServices(engine, content.path(), test::SmallLimits(), [] { return false; });
    AddNetCommands(registry, engine);
  }
  // Looks the handler up by the request's "cmd" and calls it directly. An unknown name gives a
  // failed reply; a request without "cmd" throws.
  CommandReply Run(const nlohmann::json& request) {
    const CommandHandler* handler = registry.Find(request.at("cmd").get<std::string>());
    return handler ? (*handler)(request) : CommandReply::Fail("no such command");
  }

  VirtualClock clock;
  Engine engine{clock};
  test::TempFolder content;
  CommandRegistry registry;
};

TEST_F(NetCommandTest, TheDriverStartsReachableAndSwitchesTheNetwork) {
  auto& reachability = *engine.GetService<NetworkReachability>();
  EXPECT_TRUE(reachability.IsReachable()) << "the driver's world starts reachable";
  EXPECT_TRUE(Run({{"cmd", "network"}, {"reachable", false}}).ok);
  EXPECT_FALSE(reachability.IsReachable());
  EXPECT_TRUE(Run({{"cmd", "network"}, {"reachable", true}}).ok);
  EXPECT_TRUE(reachability.IsReachable());
  // The flag is missing, a string or a number. Only a real boolean is accepted, so 0 does not pass
  // for false.
  for (const nlohmann::json& bad :
       {nlohmann::json{{"cmd", "network"}}, nlohmann::json{{"cmd", "network"}, {"reachable", "no"}},
        nlohmann::json{{"cmd", "network"}, {"reachable", 0}}}) {
    const CommandReply reply = Run(bad);
    EXPECT_FALSE(reply.ok) << bad.dump();
    EXPECT_FALSE(reply.error.empty());
  }
  EXPECT_TRUE(reachability.IsReachable()) << "a refused command changes nothing";
}

TEST_F(NetCommandTest, OfflineFailsNetworkRequestsAndBundledFilesArriveInTheNextFrame) {
  content.Write("promo/feed.xml", "<root/>");
  auto& client = *engine.GetService<HttpClient>();
  ASSERT_TRUE(Run({{"cmd", "network"}, {"reachable", false}}).ok);
  // The address uses https and names another host, so the switched-off network is what fails it.
  HttpRequest offline = client.Get("https://games.example/feed.xml");
  HttpRequest bundled = client.Get("content/promo/feed.xml", {.allowContentFile = true});
  // Exactly one frame and no real-time wait: both requests must be settled by then.
  clock.Advance(1.0 / 60.0);
  engine.RunFrame();
  ASSERT_TRUE(offline.done());
  EXPECT_EQ(offline.result(), HttpResult::ConnectionError);
  ASSERT_TRUE(bundled.done()) << "a bundled file must not depend on thread timing";
  EXPECT_EQ(bundled.text(), "<root/>");
}

}  // namespace
}  // namespace bv
