// Addresses from the feed through the download rule (image links) and the rule for
// addresses handed to the system (store links).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/address.h"
#include "platform/system/open_address_policy.h"

namespace {

// Aborts rather than using assert, so a broken rule stops the run in builds with NDEBUG too.
void Check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

bool HasBlankOrControl(std::string_view text) {
  for (const char c : text) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and count
    // as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view address(reinterpret_cast<const char*>(data), size);

  // Each address is tried under both settings, since the flag changes which hosts and schemes may
  // pass.
  for (const bool toThisMachine : {false, true}) {
    if (bv::IsAllowedDownloadAddress(address, toThisMachine)) {
      const auto parsed = bv::ParseAddress(address);
      Check(parsed.has_value() && !HasBlankOrControl(address));
      const bool local = bv::IsThisMachineHost(parsed->host);
      // A host on this machine may pass only when the flag is true, by http or https. Any other
      // host needs https under either setting, so http to a remote host aborts.
      Check(local ? toThisMachine && (parsed->scheme == "https" || parsed->scheme == "http")
                  : parsed->scheme == "https");
    }
  }

  static const std::vector<std::string> kStoreSchemes = bv::DefaultStoreSchemes();
  // An empty result means the address was accepted, and only then do the rules below apply.
  if (!bv::OpenAddressRefusal(address, kStoreSchemes)) {
    const bv::AddressParse parse = bv::ParseOpenableAddress(address);
    Check(parse.parts.has_value() && !HasBlankOrControl(address));
    const std::string& scheme = parse.parts->scheme;
    bool store = false;
    for (const std::string& s : kStoreSchemes) {
      store = store || s == scheme;
    }
    Check(scheme == "https" || store ||
          (scheme == "http" && bv::IsLoopbackHost(parse.parts->host)));
  }
  // The result is dropped; the call only has to survive arbitrary bytes.
  bv::PrintableAddress(address);
  return 0;
}
