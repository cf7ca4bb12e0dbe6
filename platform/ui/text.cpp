/*
 * Keeps a label's runs beside a copy of the inputs that made them, and compares the two on each
 * call.
 */
#include "platform/ui/text.h"

#include <algorithm>

namespace bv {

const std::vector<TextRun>& Text::Runs() const {
  ParsedRuns& p = parsed_;
  // Without the count test, a first call could match the default-filled cache.
  if (p.count > 0 && p.text == text && p.color == color && p.fontSize == fontSize &&
      p.richText == richText) {
    return p.runs;
  }
  if (richText) {
    p.runs = ParseRichText(text, color, fontSize);
  } else {
    p.runs.clear();
    if (!text.empty()) {
      p.runs.push_back(TextRun{text, color, std::clamp(fontSize, 1, kMaxRichTextSize)});
    }
  }
  p.text = text;
  p.color = color;
  p.fontSize = fontSize;
  p.richText = richText;
  ++p.count;
  return p.runs;
}

}  // namespace bv
