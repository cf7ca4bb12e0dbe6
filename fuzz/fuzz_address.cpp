// Addresses from the feed (image links, store links) through the scheme and host rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/net/address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view address(reinterpret_cast<const char*>(data), size);
  const bool download = bv::IsAllowedDownloadAddress(address);
  const bool open = bv::IsAllowedOpenAddress(address);
  // Whatever may be downloaded may be opened; both need a parsed scheme without blanks.
  if (download && !open) {
    std::abort();
  }
  if (open) {
    const auto parsed = bv::ParseAddress(address);
    if (!parsed || address.find_first_of(" \t\r\n") != std::string_view::npos) {
      std::abort();
    }
    if (download && parsed->scheme != "https" &&
        !(parsed->scheme == "http" && bv::IsLoopbackHost(parsed->host))) {
      std::abort();
    }
  }
  return 0;
}
