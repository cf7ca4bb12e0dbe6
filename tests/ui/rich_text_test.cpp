#include <gtest/gtest.h>

#include "platform/ui/rich_text.h"

namespace bv {
namespace {

const glm::vec4 kWhite{1.0F};
const glm::vec4 kLime{0.0F, 1.0F, 0.0F, 1.0F};
const glm::vec4 kRed{1.0F, 0.0F, 0.0F, 1.0F};

TEST(RichText, MessageTitlesAndBodiesAsTheGameWritesThem) {
  auto runs =
      ParseRichText("<color=lime>CONGRATULATIONS</color>\n<size=35>Level done</size>", kWhite, 40);
  ASSERT_EQ(runs.size(), 3U);
  EXPECT_EQ(runs[0].text, "CONGRATULATIONS");
  EXPECT_EQ(runs[0].color, kLime);
  EXPECT_EQ(runs[0].size, 40);
  EXPECT_EQ(runs[1].text, "\n");
  EXPECT_EQ(runs[1].color, kWhite);
  EXPECT_EQ(runs[2].text, "Level done");
  EXPECT_EQ(runs[2].size, 35);
  EXPECT_EQ(PlainText(runs), "CONGRATULATIONS\nLevel done");
}

TEST(RichText, NestingRestoresTheOuterStyle) {
  auto runs = ParseRichText("a<color=red>b<size=20><b>c</b>d</size>e</color>f", kWhite, 14);
  ASSERT_EQ(runs.size(), 6U);
  EXPECT_EQ(runs[2].text, "c");
  EXPECT_TRUE(runs[2].bold);
  EXPECT_EQ(runs[2].size, 20);
  EXPECT_EQ(runs[2].color, kRed);
  EXPECT_EQ(runs[3].text, "d");
  EXPECT_FALSE(runs[3].bold);
  EXPECT_EQ(runs[4].text, "e");
  EXPECT_EQ(runs[4].size, 14);
  EXPECT_EQ(runs[4].color, kRed);
  EXPECT_EQ(runs[5].color, kWhite);
}

TEST(RichText, HexColoursWithAndWithoutAlpha) {
  EXPECT_EQ(*ParseTagColor("#FF8000"), glm::vec4(1.0F, 128.0F / 255.0F, 0.0F, 1.0F));
  EXPECT_EQ(*ParseTagColor("#00ff0080"), glm::vec4(0.0F, 1.0F, 0.0F, 128.0F / 255.0F));
  EXPECT_EQ(*ParseTagColor("Yellow"), glm::vec4(1.0F, 1.0F, 0.0F, 1.0F));
  for (const char* bad : {"#FFF", "#GG0000", "#FF00001", "chartreuse", "", "#"}) {
    EXPECT_FALSE(ParseTagColor(bad).has_value()) << bad;
  }
  auto quoted = ParseRichText("<color=\"#0000FF\">x</color>", kWhite, 14);
  ASSERT_EQ(quoted.size(), 1U);
  EXPECT_EQ(quoted[0].color, glm::vec4(0, 0, 1, 1));
}

TEST(RichText, BadTagsAreShownAsText) {
  struct Case {
    const char* in;
    const char* shown;
  };
  const Case cases[] = {
      {"<color=red>never closed", "<color=red>never closed"},
      {"closed </color> alone", "closed </color> alone"},
      {"<blink>x</blink>", "<blink>x</blink>"},
      {"<color=nope>x</color>", "<color=nope>x</color>"},
      {"<size=abc>x</size>", "<size=abc>x</size>"},
      {"<size=-5>x</size>", "<size=-5>x</size>"},
      {"<b><i>x</b></i>", "<b>x</b>"},  // crossed: only the inner pair counts
      {"a < b > c", "a < b > c"},
      {"<", "<"},
      {"<<b>x</b>", "<x"},
      {"<color=red>a<size=10>b</color>", "<color=red>a<size=10>b</color>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainText(ParseRichText(c.in, kWhite, 14)), c.shown) << c.in;
  }
}

TEST(RichText, HugeSizeIsCut) {
  auto runs = ParseRichText("<size=100000>x</size>", kWhite, 14);
  ASSERT_EQ(runs.size(), 1U);
  EXPECT_EQ(runs[0].size, kMaxRichTextSize);
}

}  // namespace
}  // namespace bv
