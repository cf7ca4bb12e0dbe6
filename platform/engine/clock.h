#pragma once

#include <chrono>

namespace bv {

/// The source of real time for the main loop. Game code never reads the OS clock: the
/// desktop game injects the system clock, tests and the automation driver a virtual one.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since an arbitrary fixed origin; never decreases.
  virtual double Now() const = 0;
};

class SystemClock final : public Clock {
 public:
  SystemClock() : origin_(std::chrono::steady_clock::now()) {}
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
  }

 private:
  std::chrono::steady_clock::time_point origin_;
};

/// Advanced by hand, so every run is deterministic.
class VirtualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  /// Negative or non-finite amounts are ignored: time never runs backwards.
  void Advance(double seconds) {
    if (seconds > 0.0 && seconds < 1e12) {
      now_ += seconds;
    }
  }

 private:
  double now_ = 0.0;
};

}  // namespace bv
