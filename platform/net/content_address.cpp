/*
 * Turns a content address into a real file in the content folder, in two stages. The text is
 * checked first, without touching the disk; then folder and file are made canonical and compared,
 * which catches links the text cannot show. Each refusal sets error and returns nothing.
 */
#include "platform/net/content_address.h"

#include <algorithm>
#include <system_error>

namespace bv {

namespace {

constexpr std::string_view kPrefix = "content/";

// Compares whole path components, so /a/content2/x is outside /a/content though the text begins
// the same. The folder itself does not count as inside.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto [folderEnd, pathIt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end() && pathIt != path.end();
}

}  // namespace

bool IsContentAddress(std::string_view address) {
  return address.starts_with(kPrefix);
}

std::optional<std::filesystem::path> ResolveContentAddress(std::string_view address,
                                                           const std::filesystem::path& contentDir,
                                                           std::string& error) {
  if (!IsContentAddress(address)) {
    error = "not a content address";
    return std::nullopt;
  }
  const std::string_view rest = address.substr(kPrefix.size());
  const bool badByte = std::any_of(rest.begin(), rest.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':';
  });
  const std::filesystem::path relative(rest);
  // "content//x" leaves "/x", and joining an absolute path to the folder would drop the folder.
  if (rest.empty() || badByte || relative.is_absolute() ||
      std::any_of(relative.begin(), relative.end(), [](const auto& p) { return p == ".."; })) {
    error = "content address is not a plain path inside the content folder";
    return std::nullopt;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::canonical(contentDir, ec);
  if (ec) {
    error = "content folder " + contentDir.string() + " unusable: " + ec.message();
    return std::nullopt;
  }
  // Fails for a missing file as well, since canonical needs the path to exist.
  const std::filesystem::path file = std::filesystem::canonical(folder / relative, ec);
  if (ec) {
    error = "no content file " + std::string(rest) + ": " + ec.message();
    return std::nullopt;
  }
  if (!IsInside(file, folder)) {
    error = "content address " + std::string(rest) + " leads out of the content folder";
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "content address " + std::string(rest) + " is not a file";
    return std::nullopt;
  }
  return file;
}

}  // namespace bv
