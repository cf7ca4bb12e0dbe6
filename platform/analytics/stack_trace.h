#pragma once

#include <string>
#include <vector>

namespace bv {

/// The calling thread's stack, innermost frame first, one symbolised line per frame
/// (without the frames of this function). Not for signal handlers.
std::vector<std::string> CaptureStackTrace(int skipFrames = 0);

}  // namespace bv
