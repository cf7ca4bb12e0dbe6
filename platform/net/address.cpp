/*
 * Splits an address with libcurl's URL parser and decides from its scheme and host whether a
 * download may go there. IsAllowedDownloadAddress runs ParseAddress first and then
 * IsThisMachineHost, which in turn starts with IsLoopbackHost. Hosts are judged as text: names are
 * compared, literals are turned into bytes, and nothing is looked up. A name that resolves to this
 * machine is therefore not noticed here; CurlTransfer checks the resolved addresses.
 */
#include "platform/net/address.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace bv {

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlStringDeleter {
  void operator()(char* text) const { curl_free(text); }
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// libcurl hands over a string that the caller must free; owned does that even if building the copy
// throws. A missing part and a failed read both come back as empty text.
std::string Part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) {
    return {};
  }
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

bool HasControlOrSpace(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

}  // namespace

std::optional<ParsedAddress> ParseAddress(std::string_view address) {
  // A zero byte is refused here too; c_str() below would otherwise end the text there and libcurl
  // would judge a shorter address.
  if (address.empty() || HasControlOrSpace(address)) {
    return std::nullopt;
  }
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) {
    return std::nullopt;
  }
  const std::string text(address);
  // No default scheme: an address without one is not an address from outside.
  if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  ParsedAddress parsed;
  parsed.scheme = Lower(Part(url.get(), CURLUPART_SCHEME));
  if (parsed.scheme.empty()) {
    return std::nullopt;
  }
  std::string host = Lower(Part(url.get(), CURLUPART_HOST));
  // inet_pton takes no brackets, so [::1] has to become ::1.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  parsed.host = std::move(host);
  return parsed;
}

bool IsLoopbackHost(std::string_view host) {
  const std::string name = Lower(std::string(host));
  if (name == "localhost") {
    return true;
  }
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(AF_INET, name.c_str(), bytes.data()) == 1) {
    return bytes[0] == 127;
  }
  if (inet_pton(AF_INET6, name.c_str(), bytes.data()) == 1) {
    constexpr std::array<unsigned char, 16> kLoopback6{0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, 0, 0, 0, 0, 1};
    return bytes == kLoopback6;
  }
  return false;
}

bool IsThisMachineHost(std::string_view host) {
  std::string name = Lower(std::string(host));
  if (IsLoopbackHost(name)) {
    return true;
  }
  // The loopback test above saw the name with its dot; without it, "127.0.0.1." is caught by the
  // byte test below.
  if (!name.empty() && name.back() == '.') {
    name.pop_back();
  }
  constexpr std::string_view kLocal = "localhost";
  // The length test leaves out a bare ".localhost" with no label before it.
  if (name == kLocal || (name.size() > kLocal.size() + 1 && name.ends_with(".localhost"))) {
    return true;
  }
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(AF_INET, name.c_str(), bytes.data()) == 1) {
    return bytes[0] == 0 || bytes[0] == 127;
  }
  if (inet_pton(AF_INET6, name.c_str(), bytes.data()) == 1) {
    const bool unspecified =
        std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
    const bool mappedV4 =
        std::all_of(bytes.begin(), bytes.begin() + 10, [](unsigned char b) { return b == 0; }) &&
        bytes[10] == 0xff && bytes[11] == 0xff;
    return unspecified || (mappedV4 && (bytes[12] == 127 || bytes[12] == 0));
  }
  return false;
}

bool IsAllowedDownloadAddress(std::string_view address, bool toThisMachine) {
  const auto parsed = ParseAddress(address);
  if (!parsed || parsed->host.empty()) {
    return false;
  }
  // Decided here for both schemes, so https to this machine also needs toThisMachine.
  if (IsThisMachineHost(parsed->host)) {
    return toThisMachine && (parsed->scheme == "https" || parsed->scheme == "http");
  }
  return parsed->scheme == "https";
}

}  // namespace bv
