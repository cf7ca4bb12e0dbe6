/*
 * Passes links to OpenPromotionStoreLink and compares its result, and the addresses the system
 * services recorded, with what each link should lead to.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/system/install_system_services.h"
#include "promo/promotion_links.h"

namespace bv {
namespace {

TEST(PromotionStoreLinks, OnlyAllowedSchemesReachTheSystem) {
  VirtualClock clock;
  Engine engine(clock);
  SystemServices& system =
      InstallSystemServices(engine, SystemConfig{"com.brimvale.trucksim"}, /*headless=*/true);
  // Plain http is accepted here for the loopback address only, and the market link with blanks and
  // shell characters is refused although its scheme is allowed.
  const struct {
    const char* link;
    bool opened;
  } cases[] = {
      {"market://details?id=com.brimvale.citybus", true},
      {"https://store.example/app/cargoship", true},
      {"http://127.0.0.1:8080/store", true},
      {"http://store.example/app", false},
      {"javascript:alert(1)", false},
      {"file:///data/data/com.brimvale.trucksim/settings.db", false},
      {"intent://details#Intent;end", false},
      {"market://details?id=a b; rm -rf ~", false},
      {"$(reboot)", false},
      {"", false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(OpenPromotionStoreLink(engine, c.link), c.opened) << c.link;
    if (c.opened) {
      expected.emplace_back(c.link);
    }
  }
  // Comparing the whole list in order also catches a link that was reported as refused but opened
  // anyway.
  EXPECT_EQ(system.openedAddresses(), expected);
}

TEST(PromotionStoreLinks, WithoutSystemServicesNothingIsOpened) {
  VirtualClock clock;
  Engine engine(clock);
  // A missing service yields false, not a crash.
  EXPECT_FALSE(OpenPromotionStoreLink(engine, "market://details?id=com.brimvale.citybus"));
}

}  // namespace
}  // namespace bv
