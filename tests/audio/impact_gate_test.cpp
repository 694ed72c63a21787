#include "audio/impact_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/pen_voice.h"

namespace ink {
namespace {

TEST(ImpactVolume, SilentBelowTheThresholdThenRisingToFull) {
  struct Case {
    float speed;
    float volume;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{nan, 0},   {-5, 0},    {0, 0},
                        {0.99f, 0}, {1, 0.15f}, {5.5f, 0.751041f},
                        {10, 1},    {40, 1},    {std::numeric_limits<float>::infinity(), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_NEAR(ImpactVolume(c.speed), c.volume, 1e-4f);
  }
  float previous = 0;
  for (float speed = 1; speed <= 10; speed += 0.25f) {
    EXPECT_GT(ImpactVolume(speed), previous) << "a harder hit is louder, at " << speed;
    previous = ImpactVolume(speed);
  }
}

TEST(ImpactGate, HoldsOffHitsTooCloseToTheLastOneOfAnyBodyOrTheSameBody) {
  struct Hit {
    uint64_t body;
    double at;
    bool heard;
  };
  const Hit hits[] = {
      {1, 0.00, true},   // the first hit is always heard
      {2, 0.03, false},  // another body, inside the shared gap
      {2, 0.07, true},   // the shared gap has passed
      {1, 0.14, false},  // the shared gap has passed, but body 1 is held till 0.2
      {3, 0.15, true},  {1, 0.22, true},  {2, 0.25, false},
      {2, 0.30, true},  {2, 0.45, false},  // held by its own hold alone
  };
  ImpactGate gate;
  for (const Hit& h : hits) {
    SCOPED_TRACE(testing::Message() << "body " << h.body << " at " << h.at);
    EXPECT_EQ(gate.Admit(h.body, h.at), h.heard);
  }
}

TEST(ImpactGate, ABurstOfHitsIsThinnedToTheSharedRate) {
  ImpactGate gate;
  int heard = 0;
  // A hundred bodies landing over one second, a new one every 5 ms.
  for (int i = 0; i < 200; ++i)
    heard += gate.Admit(static_cast<uint64_t>(i % 100), i * 0.005) ? 1 : 0;
  // One every 0.06 s from 0 to 0.96, give or take a hit at the rounding of the gap.
  EXPECT_LE(heard, 17);
  EXPECT_GE(heard, 15);
}

TEST(PenVoice, FollowsTheDrawingSpeedAndFallsSilentSoonAfterItStops) {
  PenVoice pen;
  const float dt = 1.0f / 60;
  EXPECT_EQ(pen.Advance(dt), 0) << "silent before anything is drawn";
  // A slow stroke, then a fast one: each settles at its own level, the fast one louder.
  auto settle = [&](float speed) {
    for (int i = 0; i < 60; ++i) {
      pen.Drawn(speed * dt);
      pen.Advance(dt);
    }
    return pen.volume();
  };
  float slow = settle(3);
  EXPECT_NEAR(slow, std::sqrt((3 - kPenStill) / (kPenFullSpeed - kPenStill)), 0.01f);
  // Points arrive a fixed distance apart: a point every third frame is heard as a steady pen.
  float lowest = 1, highest = 0;
  for (int i = 0; i < 90; ++i) {
    if (i % 3 == 0)
      pen.Drawn(3 * 3 * dt);
    float v = pen.Advance(dt);
    if (i >= 60) {
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
  }
  EXPECT_GT(lowest, 0.5f * highest) << "the level wobbles by less than 6 dB";
  float fast = settle(kPenFullSpeed);
  EXPECT_NEAR(fast, 1, 0.01f);
  EXPECT_GT(fast, highest);
  // Once the finger stops, even a fast pen is silent within 0.3 s.
  int frames = 0;
  while (pen.Advance(dt) > 0 && frames < 600)
    ++frames;
  EXPECT_LE(frames * dt, 0.3f);
  EXPECT_EQ(pen.Advance(0), 0) << "a frame without time changes nothing";
}

}  // namespace
}  // namespace ink
