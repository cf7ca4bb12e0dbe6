// Feed text from the network through the size cap, the XML parser and the section filter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "promo/feed_filter.h"

namespace {

// 524288 bytes; ParseFeed receives it as the size limit.
constexpr std::size_t kFeedCap = 512 * 1024;
// Passed to the filter as the game's own identifier, so an entry carrying it must be gone from a
// ready section.
constexpr std::string_view kOwnId = "com.brimvale.trucksim";

void Check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

// After filtering, a ready section holds only usable entries of other games.
void CheckSection(pugi::xml_node root, std::string_view name, bool ready) {
  const pugi::xml_node section = bv::FirstChildElement(root, name);
  // Checked in both directions: a ready flag needs a section with at least one child, and a
  // section with children needs the flag. A missing section is a null node, which tests false.
  Check(ready == (section && section.first_child()));
  if (!ready) {
    return;
  }
  for (pugi::xml_node ad = section.first_child(); ad; ad = ad.next_sibling()) {
    // Text, comments or other elements left between the entries also fail here, as every remaining
    // child must be an "ad" element.
    Check(ad.type() == pugi::node_element && std::string_view(ad.name()) == "ad");
    Check(bv::FirstChildElement(ad, "imagelink") && bv::FirstChildElement(ad, "storelink"));
    const pugi::xml_node identifier = bv::FirstChildElement(ad, "identifier");
    Check(identifier && bv::InnerText(identifier) != kOwnId);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pugi::xml_document document;
  // Text that is refused ends the run normally; the section rules apply only to a parsed document.
  if (bv::ParseFeed(text, kFeedCap, document) != bv::FeedParseResult::Ok) {
    return 0;
  }
  const bv::FeedSectionsReady ready = bv::FilterFeedSections(document, kOwnId);
  // The sections are read from the same document after the filter has run, so its flags are
  // compared with what is left in the tree.
  const pugi::xml_node root = document.document_element();
  CheckSection(root, bv::kBannerIconAdsSection, ready.bannerIcon);
  CheckSection(root, bv::kBannerRectAdsSection, ready.bannerRect);
  CheckSection(root, bv::kInterstitialAdsSection, ready.interstitial);
  return 0;
}
