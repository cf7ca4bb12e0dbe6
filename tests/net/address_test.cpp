#include <gtest/gtest.h>

#include "platform/net/address.h"

namespace bv {
namespace {

struct AddressCase {
  const char* address;
  bool download;
  bool open;
};

TEST(AddressPolicy, DownloadsNeedHttpsOrLoopbackHttpAndOpeningAddsStoreSchemes) {
  const AddressCase cases[] = {
      {"https://games.example/feed.xml", true, true},
      {"HTTPS://games.example/a.png", true, true},
      {"http://127.0.0.1:8080/feed.xml", true, true},
      {"http://127.1.2.3/feed.xml", true, true},
      {"http://localhost/feed.xml", true, true},
      {"http://[::1]:9000/feed.xml", true, true},
      {"http://games.example/feed.xml", false, false},
      {"http://127.0.0.1.games.example/", false, false},
      {"http://128.0.0.1/", false, false},
      {"http://[::2]/", false, false},
      {"http://user@games.example@127.0.0.1/", false, false},
      {"market://details?id=com.brimvale.citybus", false, true},
      {"itms-apps://apps.example/app/id1", false, true},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"intent://details#Intent;scheme=market;end", false, false},
      {"ftp://games.example/a", false, false},
      {"content/promo/feed.xml", false, false},
      {"//games.example/feed.xml", false, false},
      {"", false, false},
      {"https://games.example/a b", false, false},
      {"https://games.example/a\nb", false, false},
      {"market://details?id=x\r\nrm -rf", false, false},
  };
  for (const AddressCase& c : cases) {
    EXPECT_EQ(IsAllowedDownloadAddress(c.address), c.download) << c.address;
    EXPECT_EQ(IsAllowedOpenAddress(c.address), c.open) << c.address;
  }
}

TEST(AddressPolicy, LoopbackHostsAreLiteralsOrLocalhost) {
  for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.255.255.254", "::1"}) {
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  }
  for (const char* host : {"", "localhost.games.example", "10.0.0.1", "::ffff:10.0.0.1", "0.0.0.0",
                           "127.0.0.1 ", "1"}) {
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
}

TEST(AddressPolicy, StoreSchemesComeFromTheGivenList) {
  constexpr std::string_view kOnlyMarket[] = {"market"};
  EXPECT_TRUE(IsAllowedOpenAddress("market://details?id=a", kOnlyMarket));
  EXPECT_FALSE(IsAllowedOpenAddress("itms-apps://apps.example/app/id1", kOnlyMarket));
  EXPECT_TRUE(IsAllowedOpenAddress("https://games.example/", kOnlyMarket));
}

}  // namespace
}  // namespace bv
