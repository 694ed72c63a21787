#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace ink {

/// Calls an outside service queues from any thread, run later on the main thread.
class PostedCalls {
 public:
  void Post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(call));
  }
  /// Runs every call posted before this one, in order; what they post waits for the next run.
  void RunPosted() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(posted_);
    }
    for (auto& call : batch)
      call();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace ink
