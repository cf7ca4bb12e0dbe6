#include "platform/analytics/stack_trace.h"

#include <execinfo.h>

#include <array>
#include <cstdlib>

namespace bv {

std::vector<std::string> CaptureStackTrace(int skipFrames) {
  std::array<void*, 64> frames{};
  const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
  std::vector<std::string> out;
  char** symbols = ::backtrace_symbols(frames.data(), count);
  const int first = 1 + (skipFrames > 0 ? skipFrames : 0);
  for (int i = first; i < count; ++i) {
    out.emplace_back(symbols != nullptr ? symbols[i] : "?");
  }
  std::free(static_cast<void*>(symbols));
  return out;
}

}  // namespace bv
