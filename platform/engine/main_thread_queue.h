#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace bv {

/// The one way work from a worker thread (HTTP, the analytics start-up check) reaches
/// the game: posted here, run on the main thread at the start of the next frame.
class MainThreadQueue {
 public:
  void Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(work));
  }
  /// Runs what was posted before the call; work posted meanwhile waits for the next drain.
  void Drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& work : batch) {
      work();
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace bv
