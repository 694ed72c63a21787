#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/coroutine.h"
#include "platform/core/object.h"

namespace ink {

class Component;

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { kNextFrame, kGameTime, kRealTime, kCondition };
  Kind kind = Kind::kNextFrame;
  int64_t wakeTick = 0;
  std::function<bool()> condition;
};

struct RoutinePromise;

/// A waiting behaviour written as a C++20 coroutine; start it with `Component::StartRoutine`.
/// Pass its parameters by value: the coroutine outlives the caller's frame.
class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_)
      handle_.destroy();
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

struct RoutinePromise {
  RoutineWait wait;
  Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();
};

/// A started routine; reads as not running once it has finished or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  bool IsRunning() const;
  explicit operator bool() const { return id_ != 0; }

 private:
  uint64_t id_ = 0;
};

/// Waits `seconds` of game time (stops while the time scale is 0).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().wait = {}; }
  void await_resume() const noexcept {}
};

/// Waits until `condition` holds; it is checked once per frame, first in the next frame.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits for outside work (a web request) to be done; `cancel` runs when the routine is
/// stopped or destroyed before the work was done.
class WaitForWork {
 public:
  WaitForWork(std::function<bool()> done, std::function<void()> cancel)
      : done_(std::move(done)), cancel_(std::move(cancel)) {}
  WaitForWork(WaitForWork&& o) noexcept
      : done_(std::move(o.done_)), cancel_(std::move(o.cancel_)), finished_(o.finished_) {
    o.finished_ = true;
  }
  WaitForWork(const WaitForWork&) = delete;
  ~WaitForWork() {
    if (!finished_ && cancel_)
      cancel_();
  }
  bool await_ready() {
    finished_ = done_();
    return finished_;
  }
  void await_suspend(Routine::Handle h);
  void await_resume() { finished_ = true; }

 private:
  std::function<bool()> done_;
  std::function<void()> cancel_;
  bool finished_ = false;
};

/// Runs the routines of one engine, in the order they were started, on the main thread.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(uint64_t id);
  void StopAllOf(const Component* owner);
  bool IsRunning(uint64_t id) const;
  /// Resumes every routine whose wait is over; `gameTick` and `realTick` are the clocks now.
  void ResumeDue(int64_t gameTick, int64_t realTick);
  size_t count() const;

 private:
  struct Entry {
    uint64_t id;
    const Component* owner;
    std::shared_ptr<LifeToken> ownerToken;
    Routine::Handle handle;
    bool running = false;
    bool stopRequested = false;
  };
  /// Runs `entry` up to its next wait; false when it is finished or stopped.
  bool Run(Entry& entry);
  void DestroyEntry(Entry& entry);
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
  int iterating_ = 0;
};

}  // namespace ink
