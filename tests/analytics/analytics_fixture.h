#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/analytics/local_analytics.h"
#include "platform/analytics/local_analytics_sdk.h"
#include "platform/analytics/local_crash_reporter.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bv::test {

/// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("bv-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Every JSON line of a file; an unreadable line fails the test.
inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    out.push_back(nlohmann::json::parse(line));
  }
  return out;
}

/// Collects log lines while alive.
class LogCapture {
 public:
  LogCapture() {
    previous_ = SetLogSink([this](LogLevel level, std::string_view subsystem, std::string_view m) {
      if (level >= LogLevel::Warning) {
        lines.push_back(std::string(subsystem) + ": " + std::string(m));
      }
    });
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture() { SetLogSink(std::move(previous_)); }
  bool Contains(std::string_view part) const {
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  LogSink previous_;
};

/// An engine on a virtual clock with the local analytics SDK and crash reporter writing
/// into a temporary data folder.
class AnalyticsFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override { local = InstallLocalAnalytics(engine, dataDir.path()); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(kFrame);
      engine.RunFrame();
    }
  }
  /// Lets the SDK's start-up check finish and its results reach the main thread.
  void FinishStartupCheck() {
    Frames(1);
    local.sdk->WaitForCheck();
    Frames(1);
  }

  TempDir dataDir;
  VirtualClock clock;
  Engine engine{clock};
  LocalAnalytics local;
};

}  // namespace bv::test
