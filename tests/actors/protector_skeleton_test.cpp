/*
 * Loads the shipped protector skeleton and checks that seven animation names resolve and that its
 * Shoot clip carries exactly one event, also named Shoot.
 */
#include <gtest/gtest.h>

#include "platform/animation/skeleton_data.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"

namespace ink {
namespace {

TEST(ProtectorSkeleton, HasEveryAnimationTheProtectorPlaysAndFiresOnItsShootEvent) {
  Harness h(test::FixtureOptions());
  auto data = SkeletonData::Load("skeletons/protector");
  ASSERT_NE(data, nullptr);
  for (const char* name : {"idle", "fall", "move", "win", "lose", "lose2", "Shoot"})
    EXPECT_NE(data->FindAnimation(name), nullptr) << name;
  const SkeletonClip* shoot = data->FindAnimation("Shoot");
  ASSERT_NE(shoot, nullptr);
  // Asserted rather than expected because the next check indexes events[0], which an empty list
  // does not have.
  ASSERT_EQ(shoot->events.size(), 1u);
  EXPECT_EQ(shoot->events[0].name, "Shoot");
}

}  // namespace
}  // namespace ink
