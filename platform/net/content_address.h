#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bv {

/// Files shipped with the game are addressed as "content/<path inside the content folder>"
/// (the default promotion feed and its images). Only requests that are explicitly allowed
/// to (HttpRequestOptions::allowContentFile) may use such an address.
bool IsContentAddress(std::string_view address);

/// The file a content address names, with links resolved. Null, with the reason, when the
/// address is not one, climbs out of the folder (".." or a link pointing outside), or names
/// no regular file. Touches the file system: call it off the main thread.
std::optional<std::filesystem::path> ResolveContentAddress(std::string_view address,
                                                           const std::filesystem::path& contentDir,
                                                           std::string& error);

}  // namespace bv
