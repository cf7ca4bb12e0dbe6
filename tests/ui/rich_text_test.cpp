/*
 * Checks how tagged text becomes a list of runs, each with its own text, colour, size and bold
 * flag. ParseRichText gets the text plus the base colour and size that untagged parts take, and
 * PlainText joins the runs again, so a tag that was not accepted shows up as ordinary characters.
 * Further tests cover colour values, the size limit and the time taken on very large inputs. The
 * last one checks that a Text label keeps its parsed runs until something they depend on changes.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace bv {
namespace {

const glm::vec4 kWhite{1.0F};
const glm::vec4 kLime{0.0F, 1.0F, 0.0F, 1.0F};
const glm::vec4 kRed{1.0F, 0.0F, 0.0F, 1.0F};

TEST(RichText, MessageTitlesAndBodiesAsTheGameWritesThem) {
  auto runs =
      ParseRichText("<color=lime>CONGRATULATIONS</color>\n<size=35>Level done</size>", kWhite, 40);
  // The line break lies between two tagged parts and has the base style, so it forms a run of its
  // own.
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
  // One run per letter, as the style changes at each. Closing size returns "e" to 14 but leaves it
  // red, since the colour tag around it is still open.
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
  // Two hex digits make one channel: 80 is 128, so 128/255. Six digits leave alpha at 1, eight set
  // it. Names match in any case, as "Yellow" shows.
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
  // The pairs follow one rule: a closing tag matches only the innermost tag still open. In the
  // crossed case </b> meets the open <i> and becomes text, then </i> closes it. In the last case
  // </color> meets the open <size=10>, so nothing pairs and the whole input is shown.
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
  // Too large a size is cut to the limit and the tag still works, unlike the negative size above,
  // which turns the tag into text.
  auto runs = ParseRichText("<size=100000>x</size>", kWhite, 14);
  ASSERT_EQ(runs.size(), 1U);
  EXPECT_EQ(runs[0].size, kMaxRichTextSize);
}

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

// Every byte of these opens a tag that never closes: a parser that looks ahead for the
// closing bracket from each one takes hours here (minutes already at a few MiB).
TEST(RichText, PathologicalTextsTakeOnePass) {
  // 8 MiB, or 8388608 bytes. The cases that divide by 256 repeat their tag 32768 times.
  constexpr std::size_t kBytes = 8U << 20U;
  struct Case {
    const char* name;
    std::string in;
    std::string shown;
    std::size_t runs;
  };
  const Case cases[] = {
      {"open brackets", std::string(kBytes, '<'), std::string(kBytes, '<'), 1},
      {"open brackets, then one close", std::string(kBytes, '<') + ">",
       std::string(kBytes, '<') + ">", 1},
      {"unfinished tags", Repeat("<b", kBytes / 2), Repeat("<b", kBytes / 2), 1},
      {"one huge unknown tag", "<" + std::string(kBytes, 'x') + ">x",
       "<" + std::string(kBytes, 'x') + ">x", 1},
      {"tags never closed", Repeat("<b>", kBytes / 256), Repeat("<b>", kBytes / 256), 1},
      {"closings without openings", Repeat("</i>", kBytes / 256), Repeat("</i>", kBytes / 256), 1},
      {"deep nesting", Repeat("<b>", kBytes / 256) + "x" + Repeat("</b>", kBytes / 256), "x", 1},
  };
  for (const Case& c : cases) {
    const auto runs = ParseRichText(c.in, kWhite, 14);
    // One run is expected throughout: rejected tags have the base style and join the text around
    // them, and empty styled parts add no run.
    EXPECT_EQ(runs.size(), c.runs) << c.name;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, megabytes long, on a
    // failure.
    EXPECT_TRUE(PlainText(runs) == c.shown) << c.name;
  }
}

TEST(TextRuns, ParsedOnceForEachChangeOfWhatTheyDependOn) {
  Text label;
  label.text = "<b>12</b> km";
  label.color = kWhite;
  label.fontSize = 20;
  for (int draw = 0; draw < 3; ++draw) {
    ASSERT_EQ(label.Runs().size(), 2U);
  }
  EXPECT_TRUE(label.Runs()[0].bold);
  EXPECT_EQ(label.runsParsed(), 1U) << "drawing again reads the parsed runs";

  // A new string with equal contents must not count as a change, so the text is compared by value.
  label.text = std::string("<b>12</b> km");  // the same text again
  EXPECT_EQ(label.Runs().size(), 2U);
  EXPECT_EQ(label.runsParsed(), 1U);

  label.text = "<b>13</b> km";
  EXPECT_EQ(label.Runs()[0].text, "13");
  label.color = kRed;
  EXPECT_EQ(label.Runs()[1].color, kRed);
  label.fontSize = 30;
  EXPECT_EQ(label.Runs()[1].size, 30);
  label.richText = false;
  ASSERT_EQ(label.Runs().size(), 1U);
  EXPECT_EQ(label.Runs()[0].text, "<b>13</b> km");
  EXPECT_FALSE(label.Runs()[0].bold);
  // One parse for the first draws, then one each for the new text, colour, size and rich text
  // switch.
  EXPECT_EQ(label.runsParsed(), 5U);

  label.fontSize = 100000;
  EXPECT_EQ(label.Runs()[0].size, kMaxRichTextSize) << "a plain label's size is cut as well";
}

}  // namespace
}  // namespace bv
