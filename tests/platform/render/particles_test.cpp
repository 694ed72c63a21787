/*
 * Covers particle bursts at two levels. The ParticleSet tests emit from a BurstShape and advance
 * the set by hand, checking count, lifetime, launch velocity, seeding and fading without a scene.
 * The ParticleBurstTest cases put the component on a game object and let the harness drive it,
 * checking when it fires, what it draws, when it removes its object and which clock it obeys. Both
 * take their shapes from the Shape helper, where lifetime is a range from shortest to longest.
 */
#include "platform/render/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"

namespace ink {
namespace {

BurstShape Shape(int count, Vec2 lifetime) {
  BurstShape shape;
  shape.count = count;
  shape.lifetime = lifetime;
  shape.colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  return shape;
}

TEST(ParticleSet, EveryParticleEndsByTheLongestLifeAndTheMemoryGoesBack) {
  BurstShape shape = Shape(50, {0.5f, 0.9f});
  ParticleSet set;
  set.Emit(shape);
  size_t before = set.particles().size();
  ASSERT_EQ(before, 50u);
  // Nine steps reach 0.45, short of the shortest life of 0.5. The bound lies halfway between two
  // steps, so rounding in t cannot add or drop one.
  for (float t = 0.05f; t < 0.475f; t += 0.05f) {
    set.Advance(0.05f, shape);
    EXPECT_EQ(set.particles().size(), 50u) << "no particle may end before the shortest life";
  }
  // Nine more steps bring the age to 0.9, the longest life, and the count may only fall on the
  // way.
  for (int i = 0; i < 9; ++i) {
    set.Advance(0.05f, shape);
    EXPECT_LE(set.particles().size(), before);
    before = set.particles().size();
  }
  EXPECT_TRUE(set.empty());
  // Being empty is not enough: the storage itself must have been released.
  EXPECT_EQ(set.capacity(), 0u);
}

TEST(ParticleSet, ABurstHoldsAtMostItsCapWhateverItIsAskedFor) {
  struct Case {
    int count;
    int bursts;
    size_t held;
  };
  // A negative count emits nothing. The cap holds for the whole set and not for each burst, so
  // four bursts of 250 end at the same number as one of 100000.
  for (Case c : {Case{-5, 1, 0}, Case{0, 3, 0}, Case{40, 1, 40}, Case{40, 3, 120},
                 Case{100000, 1, BurstShape::kMaxCount}, Case{250, 4, BurstShape::kMaxCount}}) {
    ParticleSet set;
    for (int i = 0; i < c.bursts; ++i)
      set.Emit(Shape(c.count, {1, 1}));
    EXPECT_EQ(set.particles().size(), c.held) << c.count << " x" << c.bursts;
  }
}

TEST(ParticleSet, TheThrowKeepsToItsConeSpeedsAndBoxAndGravityPullsItDown) {
  BurstShape shape = Shape(200, {2, 2});
  shape.direction = 90;
  shape.spread = 60;
  shape.speed = {3, 5};
  shape.emitBox = {2, 1};
  shape.drag = 0;
  ParticleSet set;
  set.Emit(shape, {10, 20});
  for (const Particle& p : set.particles()) {
    // The spread is the full angle around the direction, so 90 with a spread of 60 allows 60 to
    // 120 degrees. The box is full size too: a width of 2 means at most 1 to either side.
    float heading = std::atan2(p.velocity.y, p.velocity.x) * kRad2Deg;
    EXPECT_GE(heading, 60 - 1e-3f);
    EXPECT_LE(heading, 120 + 1e-3f);
    EXPECT_GE(p.velocity.Length(), 3 - 1e-3f);
    EXPECT_LE(p.velocity.Length(), 5 + 1e-3f);
    EXPECT_LE(std::abs(p.position.x - 10), 1.0f);
    EXPECT_LE(std::abs(p.position.y - 20), 0.5f);
  }
  // Copied before Advance changes the set. With lives of 2 nothing dies in half a second, so the
  // front particle is still the same one, and zero drag leaves gravity as the only change.
  Particle first = set.particles().front();
  set.Advance(0.5f, shape);
  EXPECT_NEAR(set.particles().front().velocity.y, first.velocity.y - shape.gravity * 0.5f, 1e-4f);
  EXPECT_NEAR(set.particles().front().velocity.x, first.velocity.x, 1e-5f);
}

TEST(ParticleSet, TheSeedDecidesTheBurstAndTheSharesDecideTheShapes) {
  auto shapes = [](float stars, float dots, int seed) {
    BurstShape shape = Shape(120, {1, 1});
    shape.starShare = stars;
    shape.dotShare = dots;
    shape.seed = seed;
    ParticleSet set;
    set.Emit(shape);
    // The set ends with this call, so its particles are copied out.
    return std::vector<Particle>(set.particles().begin(), set.particles().end());
  };
  auto count = [](const std::vector<Particle>& ps, ParticleShape s) {
    return std::count_if(ps.begin(), ps.end(), [s](const Particle& p) { return p.shape == s; });
  };
  EXPECT_EQ(count(shapes(1, 0, 1), ParticleShape::kStar), 120);
  EXPECT_EQ(count(shapes(0, 1, 1), ParticleShape::kDot), 120);
  EXPECT_EQ(count(shapes(0, 0, 1), ParticleShape::kPaper), 120);
  auto mixed = shapes(0.3f, 0.2f, 1);
  // Of 120 particles about 36 stars, 24 dots and 60 papers are expected; the bounds are far lower
  // because the draw is random.
  EXPECT_GT(count(mixed, ParticleShape::kStar), 15);
  EXPECT_GT(count(mixed, ParticleShape::kDot), 8);
  EXPECT_GT(count(mixed, ParticleShape::kPaper), 35);

  auto same = shapes(0.3f, 0.2f, 1);
  auto other = shapes(0.3f, 0.2f, 2);
  EXPECT_EQ(same.front().position, mixed.front().position);
  EXPECT_EQ(same.back().velocity, mixed.back().velocity);
  EXPECT_NE(other.front().velocity, mixed.front().velocity);
}

TEST(ParticleSet, AParticleIsOpaqueUntilItsFadeThenFadesToNothing) {
  struct Case {
    float age;
    float opacity;
  };
  // With a fade of 0.4 and a life of 1, fading starts at age 0.6. At 0.7 the opacity is 0.3 / 0.4
  // = 0.75, and past the end of life it stays at 0.
  for (Case c : {Case{0, 1}, Case{0.6f, 1}, Case{0.7f, 0.75f}, Case{0.9f, 0.25f}, Case{1, 0},
                 Case{1.5f, 0}}) {
    Particle p;
    p.life = 1;
    p.age = c.age;
    EXPECT_NEAR(ParticleSet::Opacity(p, 0.4f), c.opacity, 1e-5f) << c.age;
  }
}

class ParticleBurstTest : public testing::Test {
 protected:
  ParticleBurst* MakeBurst(bool destroyWhenDone) {
    GameObject* go = GameObject::Create("Burst");
    // Activation fires the burst, so the object stays inactive until the fields are set; otherwise
    // it would fire with the default shape.
    go->SetActive(false);
    auto* burst = go->AddComponent<ParticleBurst>();
    burst->burst = Shape(30, {0.3f, 0.5f});
    burst->destroyWhenDone = destroyWhenDone;
    go->SetActive(true);
    return burst;
  }
  static size_t Drawn(ParticleBurst& burst) {
    DrawList list{View{}};
    burst.Draw(list);
    return list.items().size();
  }

  Harness h{test::FixtureOptions(0.05)};
};

TEST_F(ParticleBurstTest, FiresWhenShownDrawsEachParticleAndFreesItsObjectOnceDone) {
  // A Ref tests false once its object is destroyed, where a raw pointer would dangle.
  Ref<ParticleBurst> burst = MakeBurst(true);
  EXPECT_EQ(burst->set().particles().size(), 30u);
  h.Step();
  EXPECT_EQ(Drawn(*burst), 30u);
  h.Step(10);
  EXPECT_FALSE(burst) << "a spent burst that frees itself is gone";
}

TEST_F(ParticleBurstTest, ASpentBurstThatStaysDrawsNothingAndFiresAgainWhenAsked) {
  Ref<ParticleBurst> burst = MakeBurst(false);
  h.Step(11);
  ASSERT_TRUE(burst);
  EXPECT_TRUE(burst->set().empty());
  EXPECT_EQ(Drawn(*burst), 0u);
  // The burst fires within the call, as the particles are counted without another step.
  EXPECT_TRUE(burst->CallOperation("Play", ""));
  EXPECT_EQ(burst->set().particles().size(), 30u);
}

TEST_F(ParticleBurstTest, OnlyABurstOnRealTimeGoesOnWhileTheGameIsStopped) {
  Ref<ParticleBurst> game = MakeBurst(true);
  Ref<ParticleBurst> real = MakeBurst(true);
  real->unscaledTime = true;
  // Stops scaled time only, so the burst on game time keeps all 30 particles while the other one
  // runs out and goes.
  Time::SetTimeScale(0);
  h.Step(11);
  EXPECT_TRUE(game);
  EXPECT_EQ(game->set().particles().size(), 30u);
  EXPECT_FALSE(real);
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace ink
