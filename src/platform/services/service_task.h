#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <variant>

#include "platform/core/routine.h"

namespace ink {

/// How a piece of outside-service work ended.
enum class TaskStatus { kRunning, kCompleted, kFaulted, kCancelled };

/// Outside-service work (a dependency check, a fetch) that ends in the background or at once,
/// with its result. Copies share one state, so a back-end may finish it from any thread; the
/// game picks the outcome up on the main thread, in a routine: `co_await task.Wait();`.
template <class T = std::monostate>
class ServiceTask {
 public:
  ServiceTask() : state_(std::make_shared<State>()) {}

  /// Work that has already ended.
  static ServiceTask Finished(TaskStatus status, T result = {}) {
    ServiceTask task;
    task.Finish(status, std::move(result));
    return task;
  }

  TaskStatus status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  bool IsDone() const { return status() != TaskStatus::kRunning; }
  bool IsCompleted() const { return status() == TaskStatus::kCompleted; }
  bool IsFaulted() const { return status() == TaskStatus::kFaulted; }
  bool IsCancelled() const { return status() == TaskStatus::kCancelled; }
  T result() const {
    std::lock_guard lock(state_->mutex);
    return state_->result;
  }

  /// Ends the work; only the first call counts, and `kRunning` is ignored.
  void Finish(TaskStatus status, T result = {}) const {
    std::lock_guard lock(state_->mutex);
    if (state_->status != TaskStatus::kRunning || status == TaskStatus::kRunning)
      return;
    state_->status = status;
    state_->result = std::move(result);
  }

  /// An awaitable for routines: resumes, on the main thread, once the work has ended.
  WaitForWork Wait() const {
    auto state = state_;
    return WaitForWork(
        [state] {
          std::lock_guard lock(state->mutex);
          return state->status != TaskStatus::kRunning;
        },
        {});
  }

 private:
  struct State {
    std::mutex mutex;
    TaskStatus status = TaskStatus::kRunning;
    T result{};
  };
  std::shared_ptr<State> state_;
};

}  // namespace ink
