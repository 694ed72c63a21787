/*
 * Checks scene changes and fresh starts by driving a Harness frame by frame. A load request leaves
 * the active scene alone until a Step, after which unmarked objects are gone. A background load
 * can also be held back through its operation object.
 */
#include <gtest/gtest.h>

#include "platform/base/random.h"
#include "platform/core/engine.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"
#include "support/recorder.h"

namespace ink {
namespace {

using test::HookLog;
using test::Recorder;

TEST(Scenes, SwitchAtTheEndOfTheFrameKeepsOnlyObjectsMarkedToSurvive) {
  Harness h(test::FixtureOptions());
  ASSERT_TRUE(h.Boot("Recorded"));
  EXPECT_EQ(h.engine().activeScene().name(), "Recorded");
  GameObject* kept = GameObject::Create("Kept");
  kept->AddComponent<Recorder>()->label = "kept";
  GameObject* child = GameObject::Create("KeptChild");
  child->transform().SetParent(&kept->transform());
  DontDestroyOnLoad(child);  // keeps the whole root
  // The Ref turns false once its object is destroyed, where a raw pointer would dangle.
  Ref<GameObject> world(h.Find("World"));

  ASSERT_TRUE(h.engine().LoadScene("Second"));
  EXPECT_EQ(h.engine().activeScene().name(), "Recorded");
  h.Step();
  EXPECT_EQ(h.engine().activeScene().name(), "Second");
  EXPECT_FALSE(world);
  EXPECT_NE(h.Find("Kept/KeptChild"), nullptr);
  EXPECT_NE(GameObject::Find("SecondRoot"), nullptr);
  // The new scene's Start hook has run by the end of the step after the switch.
  h.Step();
  EXPECT_EQ(HookLog().back(), "second:Start");
  EXPECT_FALSE(h.engine().LoadScene("NoSuchScene"));
}

TEST(Scenes, BackgroundLoadWaitsWhileActivationIsHeldBack) {
  Harness h(test::FixtureOptions());
  ASSERT_TRUE(h.Boot("Recorded"));
  auto op = h.engine().LoadSceneAsync("Second");
  op->allowSceneActivation = false;
  // However many frames pass, progress stops at 0.9 and isDone stays false until activation is
  // allowed.
  h.Step(5);
  EXPECT_EQ(h.engine().activeScene().name(), "Recorded");
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  op->allowSceneActivation = true;
  h.Step();
  EXPECT_EQ(h.engine().activeScene().name(), "Second");
  EXPECT_TRUE(op->isDone);

  auto quick = h.engine().LoadSceneAsync("Recorded");
  h.Step(2);
  EXPECT_EQ(h.engine().activeScene().name(), "Recorded");
  EXPECT_TRUE(quick->isDone);
}

TEST(Scenes, EveryBootStartsFromAFreshRun) {
  std::vector<int> firstDraws;
  for (int run = 0; run < 2; ++run) {
    Harness h(test::FixtureOptions());
    ASSERT_TRUE(h.Boot("Second"));
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    firstDraws.push_back(Random::Range(0, 1000000));
    // Left changed when this run ends; the second run must still boot with frame and time at zero
    // and the same first draw.
    Time::SetTimeScale(0.5f);
    h.Step(3);
    EXPECT_EQ(Time::frameCount(), 3);
  }
  EXPECT_EQ(firstDraws[0], firstDraws[1]);
}

}  // namespace
}  // namespace ink
