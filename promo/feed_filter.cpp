/*
 * Turns feed text into an XML tree and prunes it to entries that can be shown. ParseFeed caps the
 * size and refuses more than one root element; FilterAndSetupAdNode then works on one section at a
 * time, editing the caller's document in place. Both passes of the filter rest on
 * FirstChildElement and RemoveChildren.
 */
#include "promo/feed_filter.h"

#include <string>

namespace bv {

namespace {

constexpr const char* kAdElement = "ad";
constexpr const char* kRequiredChildren[] = {"imagelink", "storelink", "identifier"};

}  // namespace

// An empty parent has no children and gives an empty node, so lookups can be chained without
// checks in between.
pugi::xml_node FirstChildElement(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && name == child.name()) {
      return child;
    }
  }
  return {};
}

namespace {

bool IsUsableEntry(pugi::xml_node node) {
  if (node.type() != pugi::node_element || std::string_view(node.name()) != kAdElement ||
      !node.first_child()) {
    return false;
  }
  // Only the presence of each child counts; an element without text passes too.
  for (const char* name : kRequiredChildren) {
    if (!FirstChildElement(node, name)) {
      return false;
    }
  }
  return true;
}

// Removes the children for which `drop` holds; the walk goes on with the node that took
// the removed one's place.
template <typename Drop>
void RemoveChildren(pugi::xml_node parent, Drop drop) {
  pugi::xml_node node = parent.first_child();
  while (node) {
    // The next sibling is read before the removal, because removing a node destroys it.
    const pugi::xml_node next = node.next_sibling();
    if (drop(node)) {
      parent.remove_child(node);
    }
    node = next;
  }
}

}  // namespace

FeedParseResult ParseFeed(std::string_view text, std::size_t maxBytes,
                          pugi::xml_document& document) {
  document.reset();
  if (text.size() > maxBytes) {
    return FeedParseResult::TooLarge;
  }
  // The default flags drop comments and processing instructions, so both are switched on. Text of
  // white space alone is still dropped, so a root holding only blanks ends as EmptyRoot.
  const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
  if (!parsed) {
    document.reset();
    return FeedParseResult::Malformed;
  }
  // The parser also takes several top-level elements; a feed has exactly one root.
  int elements = 0;
  for (pugi::xml_node top = document.first_child(); top; top = top.next_sibling()) {
    elements += top.type() == pugi::node_element ? 1 : 0;
  }
  if (elements > 1) {
    document.reset();
    return FeedParseResult::Malformed;
  }
  const pugi::xml_node root = document.document_element();
  if (!root || !root.first_child()) {
    return FeedParseResult::EmptyRoot;
  }
  return FeedParseResult::Ok;
}

std::string InnerText(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node it = node.first_child(); it;) {
    if (it.type() == pugi::node_pcdata || it.type() == pugi::node_cdata) {
      text += it.value();
    }
    // Depth-first without recursion: feeds may nest deeply.
    if (it.first_child()) {
      it = it.first_child();
      continue;
    }
    // Climbs until a node has a following sibling, stopping at the start node so the walk stays in
    // its subtree. For text x, an element holding y, then text z, it climbs from y to the element,
    // steps to z and ends with "xyz".
    while (it && !it.next_sibling() && it != node) {
      it = it.parent();
    }
    if (!it || it == node) {
      break;
    }
    it = it.next_sibling();
  }
  return text;
}

bool FilterAndSetupAdNode(std::string_view /*adnodename*/, pugi::xml_node adnodetemp,
                          std::string_view ownIdentifier) {
  if (!adnodetemp.first_child()) {
    return false;
  }
  // Unusable entries go first, so the second pass can count on an identifier element in every
  // child.
  RemoveChildren(adnodetemp, [](pugi::xml_node child) { return !IsUsableEntry(child); });
  if (!adnodetemp.first_child()) {
    return false;
  }
  RemoveChildren(adnodetemp, [ownIdentifier](pugi::xml_node entry) {
    const std::string identifier = InnerText(FirstChildElement(entry, "identifier"));
    return !identifier.empty() && identifier == ownIdentifier;
  });
  return static_cast<bool>(adnodetemp.first_child());
}

FeedSectionsReady FilterFeedSections(pugi::xml_document& document, std::string_view ownIdentifier) {
  // The flags start false, so a missing root or section needs no handling of its own.
  FeedSectionsReady ready;
  const pugi::xml_node root = document.document_element();
  if (!root) {
    return ready;
  }
  const auto filter = [&](std::string_view name, bool& flag) {
    if (pugi::xml_node section = FirstChildElement(root, name)) {
      flag = FilterAndSetupAdNode(name, section, ownIdentifier);
    }
  };
  filter(kBannerIconAdsSection, ready.bannerIcon);
  filter(kBannerRectAdsSection, ready.bannerRect);
  filter(kInterstitialAdsSection, ready.interstitial);
  return ready;
}

}  // namespace bv
