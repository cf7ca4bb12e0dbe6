#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"

namespace bv::test {

/// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("bv-net-" + std::string(info ? info->name() : "x") + "-" +
             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::filesystem::path& relative, const std::string& bytes) const {
    std::filesystem::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

/// Limits small enough that the caps and the slow-server cut are reached quickly.
inline HttpLimits SmallLimits() {
  HttpLimits limits;
  limits.connectTimeoutSeconds = 5;
  limits.lowSpeedBytesPerSecond = 1000;
  limits.lowSpeedSeconds = 1;
  limits.totalTimeoutSeconds = 20;
  limits.maxRedirects = 3;
  limits.maxTextBytes = 4096;
  limits.maxImageBytes = 64 * 1024;
  limits.image.maxSide = 256;
  limits.image.maxPixels = 200 * 200;
  return limits;
}

/// Runs frames of the engine, with short real pauses for the worker, until `done` holds
/// or a generous real-time guard passes (a hang, not a speed, is what fails then).
template <typename Done>
bool RunFramesUntil(Engine& engine, VirtualClock& clock, Done done,
                    std::chrono::seconds guard = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + guard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace bv::test
