#pragma once

#include <cstddef>
#include <cstdint>

namespace bv {

/// Caps on an image before its pixels are decoded.
struct ImageLimits {
  /// Largest width or height, in pixels.
  std::uint32_t maxSide = 4096;
  /// Largest width × height, in pixels (16 M pixels = 64 MB of RGBA).
  std::uint64_t maxPixels = 4096ULL * 4096ULL;
};

/// Time-outs, redirect limit and byte caps of every download.
struct HttpLimits {
  /// Seconds to establish the connection (TCP and TLS).
  long connectTimeoutSeconds = 10;
  /// A transfer slower than this many bytes per second…
  long lowSpeedBytesPerSecond = 64;
  /// …for this many seconds in a row is ended as a connection error.
  long lowSpeedSeconds = 15;
  /// Upper bound on one transfer (one hop of a redirect chain), in seconds.
  long totalTimeoutSeconds = 60;
  /// Redirects followed before the request fails as a protocol error.
  int maxRedirects = 5;
  /// Largest text body (the promotion feed), in bytes.
  std::size_t maxTextBytes = 512 * 1024;
  /// Largest encoded image body, in bytes.
  std::size_t maxImageBytes = 8 * 1024 * 1024;
  ImageLimits image;
};

}  // namespace bv
