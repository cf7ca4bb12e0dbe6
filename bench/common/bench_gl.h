#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/render/frame_capture.h"

namespace bv {

/// The one hidden window and GL context of the benchmark process, shared by its benchmarks
/// (a second context would leave the first one's renderer drawing into the wrong one).
inline OffscreenFrameCapture* BenchGl() {
  static std::unique_ptr<OffscreenFrameCapture> gl = [] {
    std::string error;
    auto made = OffscreenFrameCapture::Create(error);
    if (!made) {
      std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    }
    return made;
  }();
  return gl.get();
}

}  // namespace bv
