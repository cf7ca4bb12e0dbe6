#pragma once

#include <string>

namespace bv::test {

/// Makes sure there is an X display for GL tests: keeps $DISPLAY when set, otherwise starts
/// a private Xvfb (1280×720×24, no TCP) and points $DISPLAY at it until destroyed.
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

}  // namespace bv::test
