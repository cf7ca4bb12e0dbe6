// Which addresses may be handed to the system, as a table.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/open_address_policy.h"

namespace bv {
namespace {

struct AddressCase {
  std::string address;
  bool accepted;
  /// Part of the refusal reason, for refused cases.
  std::string why = {};
};

const std::vector<AddressCase>& Cases() {
  static const std::vector<AddressCase> cases = {
      // https anywhere, store schemes, http only to this machine.
      {"https://play.example.com/store/apps/details?id=com.brimvale.truck", true},
      {"HTTPS://Play.Example.com/", true},
      {"https://example.com:8443/path#top", true},
      {"https://[2001:db8::1]/", true},
      {"https://example.com/a%20b?q=%E2%82%AC", true},
      {"https://example.com/?a=1&b=$(id);x='y'", true},
      {"market://details?id=com.brimvale.truck", true},
      {"market:details?id=com.brimvale.truck", true},
      {"itms-apps://apps.example.com/app/id123456", true},
      {"ITMS-APPS://apps.example.com/app/id1", true},
      {"http://127.0.0.1:8080/feed.xml", true},
      {"http://127.255.3.4/", true},
      {"http://localhost/", true},
      {"http://LOCALHOST:9000/x", true},
      {"http://[::1]:8000/", true},

      {"http://example.com/", false, "not this machine"},
      {"http://128.0.0.1/", false, "not this machine"},
      {"http://localhost.example.com/", false, "not this machine"},
      {"http://2130706433/", false, "not this machine"},
      {"http://127.1/", false, "not this machine"},
      {"http://0177.0.0.1/", false, "not this machine"},
      {"http://[::ffff:127.0.0.1]/", false, "not this machine"},
      {"http://[::2]/", false, "not this machine"},
      {"http:///path", false, "not this machine"},
      {"http://localhost@example.com/", false, "user name"},
      {"https://user:pass@example.com/", false, "user name"},
      {"https:///nohost", false, "without a host"},
      {"https:example.com", false, "without a host"},
      {"file:///etc/passwd", false, "\"file\" is not allowed"},
      {"javascript:alert(1)", false, "\"javascript\" is not allowed"},
      {"intent://scan/#Intent;scheme=zxing;end", false, "\"intent\" is not allowed"},
      {"data:text/html,hi", false, "is not allowed"},
      {"ftp://example.com/", false, "is not allowed"},
      {"brimvale://settings", false, "is not allowed"},
      {"market-evil://details", false, "is not allowed"},
      {"", false, "empty"},
      {"example.com/page", false, "no scheme"},
      {"//example.com/", false, "no scheme"},
      {"1https://example.com/", false, "no scheme"},
      {"https://exa mple.com/", false, "whitespace"},
      {"https://example.com/\tx", false, "whitespace"},
      {"https://example.com/\nSet-Cookie:x", false, "control"},
      {std::string("https://example.com/\0x", 22), false, "control"},
      {"https://example.com/\x7F", false, "control"},
      {"https://ex\xC3\xA4mple.com/", false, "outside ASCII"},
      {"https://example.com/%zz", false, "'%'"},
      {"https://example.com/%4", false, "'%'"},
      {"https://example.com/`id`", false, "'`'"},
      {"https://example.com/<script>", false, "'<'"},
      {"https://example.com/a\"b", false, "'\"'"},
      {"https://example.com/a\\b", false, "'\\'"},
      {"https://example.com/{x}", false, "'{'"},
      {"https://example.com/a|b", false, "'|'"},
      {"https://example.com/#a#b", false, "more than one '#'"},
      {"https://exa_mple.com/", false, "host with characters"},
      {"https://example.com%2F@evil.com/", false, "user name"},
      {"https://[not-v6]/", false, "not an IPv6"},
      {"https://[::1/", false, "unclosed"},
      {"https://example.com/[x]", false, "outside the host"},
      {"https://[::1]x/", false, "port"},
      {"https://example.com:99999/", false, "port"},
      {"https://example.com:/", false, "port"},
      {"https://example.com:80a/", false, "port"},
  };
  return cases;
}

TEST(OpenAddressPolicyTest, AcceptsAndRefusesAsTheTableSays) {
  const std::vector<std::string> stores = DefaultStoreSchemes();
  for (const AddressCase& c : Cases()) {
    const std::optional<std::string> refusal = OpenAddressRefusal(c.address, stores);
    if (c.accepted) {
      EXPECT_FALSE(refusal.has_value()) << PrintableAddress(c.address) << ": " << *refusal;
    } else {
      if (!refusal) {
        ADD_FAILURE() << PrintableAddress(c.address) << " was accepted";
        continue;
      }
      EXPECT_NE(refusal->find(c.why), std::string::npos)
          << PrintableAddress(c.address) << ": " << *refusal;
    }
  }
}

TEST(OpenAddressPolicyTest, StoreSchemesComeFromTheConfiguredList) {
  const std::vector<std::string> onlyMarket = {"Market"};
  EXPECT_FALSE(OpenAddressRefusal("market://details?id=a", onlyMarket).has_value());
  EXPECT_TRUE(OpenAddressRefusal("itms-apps://apps.example.com/app/id1", onlyMarket).has_value());
  EXPECT_FALSE(OpenAddressRefusal("https://example.com/", onlyMarket).has_value());
  EXPECT_TRUE(OpenAddressRefusal("market://details?id=a", {}).has_value());
}

TEST(OpenAddressPolicyTest, ParsedHostIgnoresCaseBracketsAndPort) {
  const AddressParse parse = ParseOpenableAddress("HTTP://[::1]:8080/Path?Q=1");
  ASSERT_TRUE(parse.parts.has_value()) << parse.refusal;
  EXPECT_EQ(parse.parts->scheme, "http");
  EXPECT_EQ(parse.parts->host, "::1");
  EXPECT_TRUE(parse.parts->hasAuthority);

  const AddressParse store = ParseOpenableAddress("market:details?id=x");
  ASSERT_TRUE(store.parts.has_value());
  EXPECT_FALSE(store.parts->hasAuthority);
  EXPECT_EQ(store.parts->host, "");
}

TEST(OpenAddressPolicyTest, LogFormEscapesWhatATerminalWouldInterpret) {
  EXPECT_EQ(PrintableAddress("https://a/\n\x1B[31m\"\\"), "https://a/\\x0A\\x1B[31m\\x22\\x5C");
  EXPECT_EQ(PrintableAddress(std::string(300, 'a')).size(), 203U);
}

}  // namespace
}  // namespace bv
