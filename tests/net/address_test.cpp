/*
 * Checks which addresses may be downloaded from and which hosts count as the device itself. A
 * table runs each address through IsAllowedDownloadAddress twice, once per value of its second
 * argument. The other two tests pass bare hosts, without scheme, port or brackets, to
 * IsLoopbackHost and to the broader IsThisMachineHost.
 */
#include <gtest/gtest.h>

#include "platform/net/address.h"

namespace bv {
namespace {

// In every row where remote is true, local is true as well: permission for this machine adds
// addresses and takes none away.
struct AddressCase {
  const char* address;
  bool remote;  // allowed for a request from a feed elsewhere
  bool local;   // allowed when the configured feed is on this machine
};

TEST(AddressPolicy, DownloadsNeedHttpsAndThisMachineOnlyWithPermission) {
  const AddressCase cases[] = {
      {"https://games.example/feed.xml", true, true},
      {"HTTPS://games.example/a.png", true, true},
      {"http://127.0.0.1:8080/feed.xml", false, true},
      {"http://127.1.2.3/feed.xml", false, true},
      {"http://localhost/feed.xml", false, true},
      {"http://[::1]:9000/feed.xml", false, true},
      // A remote feed must not lead to this machine, not even over https or by another
      // spelling of it.
      {"https://127.0.0.1/admin", false, true},
      {"https://localhost./x", false, true},
      {"https://api.localhost/x", false, true},
      {"http://0.0.0.0:8080/", false, true},
      {"https://[::]/", false, true},
      {"https://[::ffff:127.0.0.1]/", false, true},
      {"https://[::ffff:7f00:1]/", false, true},
      {"http://games.example/feed.xml", false, false},
      {"http://127.0.0.1.games.example/", false, false},
      {"https://localhost.games.example/", true, true},
      {"http://128.0.0.1/", false, false},
      {"http://[::2]/", false, false},
      {"http://user@games.example@127.0.0.1/", false, false},
      {"market://details?id=com.brimvale.citybus", false, false},
      {"itms-apps://apps.example/app/id1", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"intent://details#Intent;scheme=market;end", false, false},
      {"ftp://games.example/a", false, false},
      {"ftp://127.0.0.1/a", false, false},
      {"content/promo/feed.xml", false, false},
      {"//games.example/feed.xml", false, false},
      {"", false, false},
      {"https://games.example/a b", false, false},
      {"https://games.example/a\nb", false, false},
      {"market://details?id=x\r\nrm -rf", false, false},
  };
  for (const AddressCase& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the streamed address tells which
    // row failed.
    EXPECT_EQ(IsAllowedDownloadAddress(c.address, false), c.remote) << c.address;
    EXPECT_EQ(IsAllowedDownloadAddress(c.address, true), c.local) << c.address;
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

TEST(AddressPolicy, ThisMachineCoversEverySpellingOfTheDeviceItself) {
  for (const char* host : {"localhost", "localhost.", "a.b.localhost", "127.0.0.1", "0.0.0.0",
                           "0.1.2.3", "::", "::1", "::ffff:127.0.0.1", "::ffff:0.0.0.0"}) {
    EXPECT_TRUE(IsThisMachineHost(host)) << host;
  }
  for (const char* host : {"", ".localhost", "localhost.games.example", "mylocalhost", "10.0.0.1",
                           "::ffff:10.0.0.1", "::2", "fe80::1", "games.example"}) {
    EXPECT_FALSE(IsThisMachineHost(host)) << host;
  }
}

}  // namespace
}  // namespace bv
