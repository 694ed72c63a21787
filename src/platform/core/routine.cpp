/*
 * Runs coroutines that pause on a wait and go on when it is over. Suspending on one of the wait
 * types stores a RoutineWait in the promise; ResumeDue compares it with the clocks or polls its
 * condition, and Run takes a due routine to its next wait or destroys it. Stopping a routine that
 * is executing only marks it, and Compact drops marked entries once no routine runs and no loop
 * walks the list.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <exception>

#include "platform/base/log.h"
#include "platform/core/engine.h"

namespace ink {

// Logging without rethrowing lets the coroutine reach its final suspend point, so Run sees done()
// and destroys it like a routine that returned.
void RoutinePromise::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    LogError("a routine stopped on an exception: {}", e.what());
  } catch (...) {
    LogError("a routine stopped on an unknown exception");
  }
}

bool RoutineHandle::IsRunning() const {
  Engine* e = Engine::Current();
  return e && id_ != 0 && e->routines().IsRunning(id_);
}

// The wake time is an absolute tick: 0.5 s awaited at game tick 2,000,000,000 gives 2,500,000,000.
void WaitForSeconds::await_suspend(Routine::Handle h) const {
  Engine* e = Engine::Current();
  h.promise().wait = {
      RoutineWait::Kind::kGameTime, (e ? e->gameTicks() : 0) + SecondsToTicks(seconds), {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  Engine* e = Engine::Current();
  h.promise().wait = {
      RoutineWait::Kind::kRealTime, (e ? e->realTicks() : 0) + SecondsToTicks(seconds), {}};
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  h.promise().wait = {RoutineWait::Kind::kCondition, 0, condition};
}

// The promise polls a copy of done_, while cancel_ stays with the awaiter, whose destructor calls
// it unless finished_ was set.
void WaitForWork::await_suspend(Routine::Handle h) {
  h.promise().wait = {RoutineWait::Kind::kCondition, 0, done_};
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e && e->handle)
      e->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = owner;
  entry->ownerToken = owner ? static_cast<const Object*>(owner)->lifeToken() : nullptr;
  entry->handle = routine.Release();
  Entry* raw = entry.get();
  entries_.push_back(std::move(entry));
  // Run can finish the routine and free its entry, so the id is copied first and raw is not read
  // afterwards.
  uint64_t id = raw->id;
  // Runs at once up to its first wait, like any call.
  Run(*raw);
  return RoutineHandle(id);
}

bool RoutineScheduler::Run(Entry& entry) {
  if (!entry.handle || entry.stopRequested)
    return false;
  entry.running = true;
  ++depth_;
  entry.handle.resume();
  --depth_;
  entry.running = false;
  // A frame is destroyed only after resume() has come back, never while it executes. DestroyEntry
  // may free the entry itself, so nothing reads it after that.
  if (entry.stopRequested || entry.handle.done()) {
    DestroyEntry(entry);
    return false;
  }
  return true;
}

void RoutineScheduler::DestroyEntry(Entry& entry) {
  if (entry.handle) {
    auto h = entry.handle;
    // Cleared before destroy(), because destructors in the frame can call back into the scheduler
    // and must not find the handle again.
    entry.handle = {};
    h.destroy();
  }
  entry.stopRequested = true;
  Compact();
}

void RoutineScheduler::Stop(uint64_t id) {
  for (auto& e : entries_) {
    if (e && e->id == id && !e->stopRequested) {
      e->stopRequested = true;
      // A routine that stops itself is destroyed once it has suspended.
      if (!e->running)
        DestroyEntry(*e);
      return;
    }
  }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  // Holding iterating_ up keeps Compact from erasing entries under the index while frames are
  // destroyed. A null owner matches every routine.
  ++iterating_;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    if (!e || e->stopRequested)
      continue;
    if (owner == nullptr || e->owner == owner) {
      e->stopRequested = true;
      if (!e->running) {
        auto h = e->handle;
        e->handle = {};
        if (h)
          h.destroy();
      }
    }
  }
  --iterating_;
  Compact();
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
  for (auto& e : entries_)
    if (e && e->id == id)
      return !e->stopRequested && e->handle;
  return false;
}

size_t RoutineScheduler::count() const {
  size_t n = 0;
  for (auto& e : entries_)
    if (e && !e->stopRequested)
      ++n;
  return n;
}

void RoutineScheduler::ResumeDue(int64_t gameTick, int64_t realTick) {
  // Routines started during this pass wait for the next frame.
  ++iterating_;
  size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    if (!e || e->stopRequested || !e->handle)
      continue;
    // The entry shares the token, so it can be read after the owner is gone. A routine started
    // without an owner has no token and skips this test.
    if (e->ownerToken && !e->ownerToken->alive) {
      DestroyEntry(*e);
      continue;
    }
    const RoutineWait& w = e->handle.promise().wait;
    bool due = false;
    switch (w.kind) {
      case RoutineWait::Kind::kNextFrame:
        due = true;
        break;
      case RoutineWait::Kind::kGameTime:
        due = gameTick >= w.wakeTick;
        break;
      case RoutineWait::Kind::kRealTime:
        due = realTick >= w.wakeTick;
        break;
      case RoutineWait::Kind::kCondition:
        due = !w.condition || w.condition();
        break;
    }
    if (due)
      Run(*e);
  }
  --iterating_;
  Compact();
}

void RoutineScheduler::Compact() {
  if (depth_ > 0 || iterating_ > 0)
    return;
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e || e->stopRequested; });
}

}  // namespace ink
