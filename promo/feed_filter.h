#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace bv {

/// The sections of the promotion feed under its root element.
inline constexpr std::string_view kBannerIconAdsSection = "bannericonads";
inline constexpr std::string_view kBannerRectAdsSection = "bannerrectads";
inline constexpr std::string_view kInterstitialAdsSection = "interstitialads";

enum class FeedParseResult {
  Ok,
  /// Longer than the cap; never handed to the parser.
  TooLarge,
  /// Not well-formed XML.
  Malformed,
  /// Well-formed, but no root element or a root without child nodes.
  EmptyRoot,
};

/// Parses feed text into `document` (emptied first). Comments and processing
/// instructions are kept as nodes, so the section filter sees and removes them.
FeedParseResult ParseFeed(std::string_view text, std::size_t maxBytes,
                          pugi::xml_document& document);

/// The first child element of that name (processing instructions have names too).
pugi::xml_node FirstChildElement(pugi::xml_node parent, std::string_view name);

/// All text below the node, in document order (text and CDATA).
std::string InnerText(pugi::xml_node node);

/// Cleans one section in place so that its children are exactly the usable `ad` entries,
/// in their order: drops every child that is not an `ad` element, every `ad` without child
/// nodes or lacking an `imagelink`, `storelink` or `identifier` child element, and then
/// every `ad` whose `identifier` text equals `ownIdentifier` exactly (an empty identifier
/// never matches). True when at least one entry is left. `adnodename` names the section
/// for the reader only.
bool FilterAndSetupAdNode(std::string_view adnodename, pugi::xml_node adnodetemp,
                          std::string_view ownIdentifier);

/// Which sections offer entries after filtering.
struct FeedSectionsReady {
  bool bannerIcon = false;
  bool bannerRect = false;
  bool interstitial = false;
};

/// Filters each section present under the root (the first element of each name), in the
/// order icon, rectangle, full-screen. A missing section is not ready.
FeedSectionsReady FilterFeedSections(pugi::xml_document& document, std::string_view ownIdentifier);

}  // namespace bv
