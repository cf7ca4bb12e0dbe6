#include <gtest/gtest.h>

#include "platform/net/address.h"

namespace bv {
namespace {

struct AddressCase {
  const char* address;
  bool download;
};

TEST(AddressPolicy, DownloadsNeedHttpsOrLoopbackHttp) {
  const AddressCase cases[] = {
      {"https://games.example/feed.xml", true},
      {"HTTPS://games.example/a.png", true},
      {"http://127.0.0.1:8080/feed.xml", true},
      {"http://127.1.2.3/feed.xml", true},
      {"http://localhost/feed.xml", true},
      {"http://[::1]:9000/feed.xml", true},
      {"http://games.example/feed.xml", false},
      {"http://127.0.0.1.games.example/", false},
      {"http://128.0.0.1/", false},
      {"http://[::2]/", false},
      {"http://user@games.example@127.0.0.1/", false},
      {"market://details?id=com.brimvale.citybus", false},
      {"itms-apps://apps.example/app/id1", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://details#Intent;scheme=market;end", false},
      {"ftp://games.example/a", false},
      {"content/promo/feed.xml", false},
      {"//games.example/feed.xml", false},
      {"", false},
      {"https://games.example/a b", false},
      {"https://games.example/a\nb", false},
      {"market://details?id=x\r\nrm -rf", false},
  };
  for (const AddressCase& c : cases) {
    EXPECT_EQ(IsAllowedDownloadAddress(c.address), c.download) << c.address;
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

}  // namespace
}  // namespace bv
