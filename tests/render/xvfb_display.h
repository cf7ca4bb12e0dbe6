#pragma once

#include <string>

namespace bv::test {

/// Makes sure there is an X display for GL tests: starts a private Xvfb (1280×720×24, no
/// TCP) and points $DISPLAY at it until destroyed; keeps a given $DISPLAY only when no
/// Xvfb can be started.
class XvfbDisplay {
 public:
  XvfbDisplay();
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool available() const { return available_; }
  const std::string& why() const { return why_; }

 private:
  int pid_ = -1;
  bool available_ = false;
  std::string why_;
};

/// The one display of the test binary, started on first use and stopped after the last
/// test (once SDL has let go of it).
XvfbDisplay& SharedDisplay();

}  // namespace bv::test
