/*
 * Checks the feed's path from text to usable entries: ParseFeed loads a capped text into a
 * document or gives the reason it could not, FilterFeedSections reports which sections are ready,
 * and FilterAndSetupAdNode strips one section and tells whether anything usable is left. The
 * filter edits the tree in place, so the tests read both its return value and, through Left, the
 * nodes that survived.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "promo/feed_filter.h"

namespace bv {
namespace {

constexpr std::string_view kOwnId = "com.brimvale.trucksim";

// The identifier goes in without XML escaping, so it has to be free of markup characters. An empty
// one still yields an identifier element, only without text.
std::string Ad(const std::string& identifier, const std::string& tag = "") {
  return "<ad><identifier>" + identifier + "</identifier><imagelink>https://img.example/" +
         identifier + tag + ".png</imagelink><storelink>market://details?id=" + identifier +
         "</storelink></ad>";
}

// The identifiers (or "?" for entries without one) left in the section, in order.
std::vector<std::string> Left(pugi::xml_node section) {
  std::vector<std::string> out;
  // Walks nodes of every kind, not just elements, so a comment or stray text that the filter left
  // behind turns up as an extra "?" and fails the comparison.
  for (pugi::xml_node n = section.first_child(); n; n = n.next_sibling()) {
    const pugi::xml_node id = FirstChildElement(n, "identifier");
    out.push_back(id ? InnerText(id) : "?");
  }
  return out;
}

// In the table, ready is true exactly where left is not empty, even when the one survivor has an
// empty identifier.
struct FilterCase {
  const char* name;
  std::string section;
  bool ready;
  std::vector<std::string> left;
};

TEST(FeedFilter, KeepsExactlyTheUsableEntriesOfOtherGamesInOrder) {
  const std::string noStore =
      "<ad><identifier>b</identifier><imagelink>https://i/b.png</imagelink></ad>";
  // In the last row, substr(3, size - 8) cuts the 3 characters of "<ad" and the 5 of "</ad>" off a
  // valid entry, so only the case of the element's name makes it unusable.
  const std::vector<FilterCase> cases = {
      {"comment, other element, one ad without storelink",
       "<!-- tiles --><banner>x</banner>" + Ad("a") + noStore,
       true,
       {"a"}},
      {"own game removed, empty identifier kept",
       Ad(std::string(kOwnId)) + Ad("") + Ad("c"),
       true,
       {"", "c"}},
      {"only the own game", Ad(std::string(kOwnId)), false, {}},
      {"empty section", "", false, {}},
      {"only text", "just text", false, {}},
      {"empty ad elements", "<ad/><ad></ad>" + Ad("a"), true, {"a"}},
      {"ad with text only", "<ad>hello</ad>", false, {}},
      {"neighbouring invalid nodes all go",
       "<x/><y/><!--c--><ad/>" + Ad("a") + "<z/><ad/>",
       true,
       {"a"}},
      {"identifier compare is exact and case-sensitive",
       Ad("COM.BRIMVALE.TRUCKSIM") + Ad(" com.brimvale.trucksim") + Ad("com.brimvale.trucksim2"),
       true,
       {"COM.BRIMVALE.TRUCKSIM", " com.brimvale.trucksim", "com.brimvale.trucksim2"}},
      {"identifier in CDATA still matches",
       "<ad><identifier><![CDATA[com.brimvale.trucksim]]></identifier><imagelink>i</imagelink>"
       "<storelink>s</storelink></ad>",
       false,
       {}},
      {"first identifier counts",
       "<ad><identifier/><identifier>com.brimvale.trucksim</identifier><imagelink>i</imagelink>"
       "<storelink>s</storelink></ad>",
       true,
       {""}},
      {"a processing instruction is not a child element",
       "<ad><identifier>a</identifier><?imagelink i?><storelink>s</storelink></ad>",
       false,
       {}},
      {"extra children are ignored",
       "<ad><name>Bus</name><identifier>a</identifier><imagelink>i</imagelink>"
       "<storelink>s</storelink></ad>",
       true,
       {"a"}},
      {"ad elements of another case are not entries",
       "<AD" + Ad("a").substr(3, Ad("a").size() - 8) + "</AD>",
       false,
       {}},
  };
  for (const FilterCase& c : cases) {
    pugi::xml_document doc;
    const std::string xml = "<feed><bannericonads>" + c.section + "</bannericonads></feed>";
    // pugixml's default flags drop comments and processing instructions; with these two added they
    // become real nodes that the filter has to deal with.
    ASSERT_TRUE(
        doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi))
        << c.name;
    pugi::xml_node section = doc.document_element().child("bannericonads");
    // Has to run before Left, because it removes nodes from the very section that Left then reads.
    EXPECT_EQ(FilterAndSetupAdNode("bannericonads", section, kOwnId), c.ready) << c.name;
    EXPECT_EQ(Left(section), c.left) << c.name;
  }
}

struct ParseCase {
  const char* name;
  std::string text;
  FeedParseResult expected;
};

TEST(FeedFilter, OnlyWellFormedFeedsWithinTheCapReachTheFilter) {
  // The cap passed below is 64. The last row is 6 + 100 + 7 = 113 characters long and the others
  // stay under 64, so only that one may fail for its size.
  const std::vector<ParseCase> cases = {
      {"ok", "<feed><bannericonads/></feed>", FeedParseResult::Ok},
      {"with declaration and comment", "<?xml version='1.0'?><!--c--><f><a/></f>",
       FeedParseResult::Ok},
      {"not closed", "<feed><bannericonads>", FeedParseResult::Malformed},
      {"two roots", "<a><x/></a><b/>", FeedParseResult::Malformed},
      {"html", "<html><body>Not found</body>", FeedParseResult::Malformed},
      {"empty text", "", FeedParseResult::Malformed},
      {"empty root", "<feed/>", FeedParseResult::EmptyRoot},
      {"root with blanks only", "<feed>  \n  </feed>", FeedParseResult::EmptyRoot},
      {"over the cap", "<feed>" + std::string(100, 'x') + "</feed>", FeedParseResult::TooLarge},
  };
  for (const ParseCase& c : cases) {
    pugi::xml_document doc;
    EXPECT_EQ(ParseFeed(c.text, 64, doc), c.expected) << c.name;
  }
}

TEST(FeedFilter, SectionsAreLookedUpByTheirFirstElementAndMissingOnesAreNotReady) {
  pugi::xml_document doc;
  // The processing instruction bears a section's name and comes first, yet must not be taken for
  // the section. The icon section occurs twice, and the entries "b" and "c" of the second must not
  // count.
  const std::string feed = "<feed><?bannerrectads pi?><bannericonads>" + Ad("a") +
                           "</bannericonads><bannericonads>" + Ad("b") + Ad("c") +
                           "</bannericonads><bannerrectads/><interstitialads>" +
                           Ad(std::string(kOwnId)) + "</interstitialads></feed>";
  ASSERT_EQ(ParseFeed(feed, 4096, doc), FeedParseResult::Ok);
  const FeedSectionsReady ready = FilterFeedSections(doc, kOwnId);
  EXPECT_TRUE(ready.bannerIcon);
  EXPECT_FALSE(ready.bannerRect);
  EXPECT_FALSE(ready.interstitial);
  EXPECT_EQ(Left(FirstChildElement(doc.document_element(), "bannericonads")),
            std::vector<std::string>{"a"});

  // A feed without the other two sections still parses as Ok; their flags just stay false.
  pugi::xml_document onlyIcons;
  ASSERT_EQ(ParseFeed("<f><bannericonads>" + Ad("a") + "</bannericonads></f>", 4096, onlyIcons),
            FeedParseResult::Ok);
  const FeedSectionsReady icons = FilterFeedSections(onlyIcons, kOwnId);
  EXPECT_TRUE(icons.bannerIcon);
  EXPECT_FALSE(icons.bannerRect);
  EXPECT_FALSE(icons.interstitial);
}

TEST(FeedFilter, EntitiesOfADocumentTypeAreNeverExpanded) {
  pugi::xml_document doc;
  // If the entities were expanded, &b; would become 6 × 10 = 60 letters. Both references, the
  // declared and the undeclared one, have to come out as literal text.
  const std::string bomb =
      "<!DOCTYPE f [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
      "<f><s>&b;&unknown;</s></f>";
  ASSERT_EQ(ParseFeed(bomb, 4096, doc), FeedParseResult::Ok);
  EXPECT_EQ(InnerText(doc.document_element()), "&b;&unknown;");
}

TEST(FeedFilter, InnerTextJoinsAllTextBelowTheNode) {
  pugi::xml_document doc;
  // Text, nested elements and CDATA contribute in document order: ab, c, d, e, f. The comment is
  // kept as a node so that its "no" could show up if it were wrongly joined in.
  ASSERT_TRUE(doc.load_string("<s>ab<b>c<i>d</i></b><![CDATA[e]]><!--no-->f</s>",
                              pugi::parse_default | pugi::parse_comments));
  EXPECT_EQ(InnerText(doc.document_element()), "abcdef");
  EXPECT_EQ(InnerText(pugi::xml_node()), "");
}

}  // namespace
}  // namespace bv
