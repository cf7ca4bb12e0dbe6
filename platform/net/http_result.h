#pragma once

#include <string_view>

namespace bv {

/// How an HTTP request ended, in the three failure classes the game distinguishes.
enum class HttpResult {
  /// Still running; the handle has not been completed on the main thread yet.
  InProgress,
  Success,
  /// No exchange with the server: refused address, name lookup, connect, TLS, time-out,
  /// a dropped connection, or a local content file that cannot be read.
  ConnectionError,
  /// The server answered, but not with a usable response: an error status, a garbled
  /// reply, a redirect without target, to a refused address or past the redirect limit.
  ProtocolError,
  /// The response arrived but its data cannot be used: over the byte cap, an image that
  /// is not a decodable PNG or JPEG, or one beyond the pixel cap.
  DataProcessingError,
};

/// "success", "connection error", "protocol error", "data processing error", "in progress".
std::string_view HttpResultName(HttpResult result);

}  // namespace bv
