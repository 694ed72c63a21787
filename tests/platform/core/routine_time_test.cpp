/*
 * Checks when routines resume, how they end, and how game time, real time and fixed steps relate.
 * Small coroutines append words to a Trace at their stages, and tests compare it after running a
 * chosen number of frames. A routine runs up to its first wait inside StartRoutine, so its early
 * steps show before a frame has passed.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/host/harness.h"
#include "support/recorder.h"

namespace ink {
namespace {

using test::Recorder;

struct Trace {
  std::vector<std::string> steps;
};

Routine WaitGame(Trace* t, float seconds) {
  t->steps.push_back("begin");
  co_await WaitForSeconds{seconds};
  t->steps.push_back("game");
}

Routine WaitReal(Trace* t, float seconds) {
  co_await WaitForSecondsRealtime{seconds};
  t->steps.push_back("real");
}

Routine WaitFlag(Trace* t, bool* flag) {
  auto ready = [flag] { return *flag; };
  co_await WaitUntil{ready};
  t->steps.push_back("flag");
}

// Lives in the coroutine's frame, so its destructor logs when a suspended routine is destroyed.
// "unwound" without "never" means it was cleaned up but not resumed.
struct Guard {
  Trace* t;
  ~Guard() { t->steps.push_back("unwound"); }
};

Routine WaitForever(Trace* t) {
  Guard g{t};
  co_await WaitForSeconds{1000};
  t->steps.push_back("never");
}

Routine DestroyOwnerAfterAFrame(Component* owner, Trace* t) {
  // Waiting a frame first means the engine resumes the routine, so the owner is destroyed from
  // inside the engine's own routine processing.
  co_await NextFrame{};
  t->steps.push_back("destroying");
  DestroyImmediate(owner->gameObject());
}

class Routines : public ::testing::Test {
 protected:
  Harness h;
  Trace trace;
  // Must come after h, because members are built in order and creating an object needs the running
  // engine.
  Recorder* owner = GameObject::Create("Owner")->AddComponent<Recorder>();
};

TEST_F(Routines, GameTimeWaitResumesAfterItsSeconds) {
  owner->StartRoutine(WaitGame(&trace, 0.5f));
  EXPECT_EQ(trace.steps, std::vector<std::string>{"begin"});
  // At 60 frames a second, 0.5 s is 30 frames: 29 fall short and 31 are past it. The 30th lies on
  // the boundary, where rounding could decide, so it is not tested.
  h.Step(29);
  EXPECT_EQ(trace.steps.size(), 1u);
  h.Step(2);
  EXPECT_EQ(trace.steps.back(), "game");
}

TEST_F(Routines, TimeScaleZeroStopsFixedStepsAndGameWaitsButNotRealWaits) {
  owner->StartRoutine(WaitGame(&trace, 0.1f));
  owner->StartRoutine(WaitReal(&trace, 0.1f));
  h.Step();
  int fixedBefore = owner->fixedUpdates;
  Time::SetTimeScale(0);
  // Thirty frames are about 0.5 s of real time, enough for the 0.1 s real wait, while the game
  // wait gains nothing.
  h.Step(30);
  EXPECT_EQ(owner->fixedUpdates, fixedBefore);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin", "real"}));
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
  Time::SetTimeScale(1);
  h.Step(10);
  EXPECT_EQ(trace.steps.back(), "game");
  EXPECT_GT(owner->fixedUpdates, fixedBefore);
}

TEST_F(Routines, FixedStepsFollowTheTimeInWholeStepsWithACap) {
  h.SetFrameSeconds(0.1);
  h.Step();
  EXPECT_EQ(owner->fixedUpdates, 5);
  h.SetFrameSeconds(10);
  h.Step();
  // Ten seconds would call for far more steps, but one frame runs at most the engine's cap.
  EXPECT_EQ(owner->fixedUpdates, 5 + h.engine().maxFixedStepsPerFrame);
}

TEST_F(Routines, ConditionWaitChecksOncePerFrame) {
  bool flag = false;
  owner->StartRoutine(WaitFlag(&trace, &flag));
  h.Step(3);
  EXPECT_TRUE(trace.steps.empty());
  flag = true;
  h.Step();
  EXPECT_EQ(trace.steps, std::vector<std::string>{"flag"});
}

TEST_F(Routines, OwnerDeactivatedOrDestroyedStopsTheRoutineWithoutResumingIt) {
  owner->StartRoutine(WaitForever(&trace));
  owner->gameObject()->SetActive(false);
  // Deactivation unwinds the routine within the call, with no step between.
  EXPECT_EQ(trace.steps, std::vector<std::string>{"unwound"});
  owner->gameObject()->SetActive(true);

  Recorder* other = GameObject::Create("Other")->AddComponent<Recorder>();
  RoutineHandle handle = other->StartRoutine(WaitForever(&trace));
  EXPECT_TRUE(handle.IsRunning());
  Destroy(other->gameObject());
  h.Step();
  EXPECT_FALSE(handle.IsRunning());
  // Exactly two entries: switching the owner on again did not bring its first routine back.
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"unwound", "unwound"}));
  EXPECT_EQ(h.engine().routines().count(), 0u);

  owner->gameObject()->SetActive(false);
  // An inactive owner can't start a routine, and the handle it returns tests false.
  EXPECT_FALSE(owner->StartRoutine(WaitForever(&trace)));
}

TEST_F(Routines, StoppedThroughItsHandle) {
  RoutineHandle handle = owner->StartRoutine(WaitForever(&trace));
  owner->StopRoutine(handle);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(trace.steps, std::vector<std::string>{"unwound"});
  h.Step(2);
  EXPECT_EQ(trace.steps.size(), 1u);
}

TEST_F(Routines, ARoutineMayDestroyItsOwnOwner) {
  Ref<Recorder> alive(owner);
  owner->StartRoutine(DestroyOwnerAfterAFrame(owner, &trace));
  // The routine removes its owner while it is itself running; the engine must neither resume it
  // nor keep it in its count.
  h.Step(3);
  EXPECT_FALSE(alive);
  EXPECT_EQ(trace.steps, std::vector<std::string>{"destroying"});
  EXPECT_EQ(h.engine().routines().count(), 0u);
}

TEST(Clocks, TestsSetLocalAndUtcClocks) {
  Harness h;
  Clock::SetForTests({1000000}, 3600);
  EXPECT_EQ(Clock::UtcNow().millis, 1000000);
  // The second argument is the local clock's offset from UTC in seconds, so local time reads 3600
  // s ahead.
  EXPECT_DOUBLE_EQ(Clock::LocalNow().SecondsSince(Clock::UtcNow()), 3600.0);
  h.Step(60);
  // The set clock still advances with the frames: 60 of them add about one second.
  EXPECT_NEAR(Clock::UtcNow().SecondsSince({1000000}), 1.0, 0.01);
}

}  // namespace
}  // namespace ink
