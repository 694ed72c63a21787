/*
 * Draws strokes with simulated touches and checks the bodies, lines and colliders they leave. The
 * fixture boots a scene and adds a driver that calls the manager every frame; its helpers turn
 * world places into touches, step the frames and can put the pointer at an exact place. While a
 * touch lasts, points gather in newVerticies_ for the visible line and in newVerticies for the
 * collider. Releasing it drops, fixes or discards the current clone and may call the release
 * listener. Some tests skip the touch and call the manager's drawing steps directly.
 */
#include "drawing/drawing_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/data_param.h"
#include "drawing/destroy_path.h"
#include "drawing/freeze_moving.h"
#include "drawing/line_palette.h"
#include "drawing/stroke_geometry.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/tessellate.h"
#include "support/fixtures.h"

namespace ink {
namespace {

/// Feeds the manager every frame, as the session controller does while drawing is allowed.
class DrawingDriver : public Component {
  INK_COMPONENT(DrawingDriver)
 public:
  Ref<DrawingManager> manager;
  // Tests switch this off so that a touch can begin without the manager being called, as when
  // drawing is not allowed.
  bool feeding = true;
  void Update() override {
    if (feeding && manager)
      manager->OnUpdate();
  }
};

// Holds the booted scene, its manager and the last finger place. Tests change the manager's public
// settings before the touch they are meant for.
class DrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<Harness>(test::FixtureOptions());
    // One physics step per frame, so that every frame moves the pointer.
    harness_->SetFrameSeconds(0.02);
    ASSERT_TRUE(harness_->Boot("DrawingBoard"));
    manager = harness_->Find("DrawingManager")->GetComponent<DrawingManager>();
    ASSERT_NE(manager, nullptr);
    // These values are set here so that the tests do not hang on the scene's own: points more than
    // 0.1 apart are recorded, and a width of 0.2 gives the pointer the radius of 0.1 that the wall
    // tests count on.
    manager->overlapHandling = DrawingManager::overlapHandlingChoices::None;
    manager->verticesDistance = 0.1f;
    manager->widthStart = manager->widthEnd = 0.2f;
    driver = GameObject::Create("Driver")->AddComponent<DrawingDriver>();
    driver->manager.Reset(manager);

    // The listener only counts, so a test that has already released a stroke sets the count back
    // to 0 before it checks the next release.
    manager->releaseListener = [this] { ++releases; };
  }

  /// The release listener heard of a stroke since the last reset.
  bool Released() const { return releases > 0; }

  // Touches are given in screen coordinates, so world places go through the main camera, which
  // exists only once the scene is booted.
  Vec2 Screen(Vec2 world) const { return Camera::main()->WorldToScreenPoint(Vec3(world)).xy(); }

  void Down(Vec2 world) {
    // Remembered so that Up can lift the finger where it last was. A test that sends its own
    // TouchMove sets it too when it ends with Up.
    finger_ = world;
    harness_->TouchDown(Screen(world));
    harness_->Step();
  }
  /// Moves the finger to `world` and puts the pointer there after the move, so that the rules
  /// of recording see exactly one new point, where the finger is.
  void DrawTo(Vec2 world) {
    finger_ = world;
    harness_->TouchMove(Screen(world));
    harness_->Step();
    PlacePointer(world);
    harness_->Step();
  }
  /// Moves the finger to `world` and lets the joint pull the pointer after it.
  void GlideTo(Vec2 world) {
    finger_ = world;
    harness_->TouchMove(Screen(world));
    // At the fixture's 0.02 seconds a frame, eight frames give the joint 0.16 seconds to pull the
    // pointer along.
    harness_->Step(8);
  }
  void Up() {
    harness_->TouchUp(Screen(finger_));
    harness_->Step();
  }
  void Stroke(std::initializer_list<Vec2> points) {
    // The list needs at least one point, because the first is read before the loop checks for the
    // end.
    auto it = points.begin();
    Down(*it);
    harness_->Step(4);
    for (++it; it != points.end(); ++it)
      DrawTo(*it);
    Up();
  }
  /// Puts the pointer exactly at `world`, for the rules that compare distances exactly.
  void PlacePointer(Vec2 world) {
    // The new place counts without a step: tests call DrawVisibleLine straight afterwards and
    // expect the point to be there.
    manager->mousePointer->GetComponent<Rigidbody2D>()->SetPosition(world);
  }

  GameObject* Find(const std::string& name) const { return GameObject::Find(name); }

  std::unique_ptr<Harness> harness_;
  DrawingManager* manager = nullptr;
  DrawingDriver* driver = nullptr;
  int releases = 0;
  Vec2 finger_;
};

TEST_F(DrawingTest, SceneStartPreparesPointerTemplateAndLayers) {
  // Set before the first step, in which the manager splits this text into its list of tags.
  manager->tagCantDraw = "";
  harness_->Step();
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(Layers::kOnDraw, Layers::kOnDraw));
  int pointer = Find("MousePointer")->layer();
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(Layers::kStandby, Layers::kOnDraw));
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(Layers::kStandby, pointer));
  // The default layer must still collide with both layers, or the pointer and the waiting bodies
  // would pass through whatever lies on it.
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(Layers::kStandby, Layers::kDefault));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(pointer, Layers::kDefault));
  EXPECT_EQ(manager->mousePointer.get(), Find("MousePointer"));
  EXPECT_TRUE(manager->targetJoin);
  EXPECT_TRUE(manager->collider && manager->collider->isTrigger());
  // An empty text gives a list with one empty tag, not an empty list.
  EXPECT_EQ(manager->tagsCantdraw, std::vector<std::string>{""});
  EXPECT_EQ(DrawingManager::cloneNumber, 0);
  ASSERT_TRUE(manager->lineRenderer);
  // The points are kept in the body's own space, so the line moves and turns with the body once it
  // falls.
  EXPECT_FALSE(manager->lineRenderer->useWorldSpace);
}

// A value beyond a bound becomes that bound, as 12 becomes 10 and -1 becomes 0 for the widths. The
// offsetY of 5 sits exactly on its bound and stays.
TEST_F(DrawingTest, SettingsOutsideTheirRangesAreBroughtIntoThem) {
  manager->widthStart = 12;
  manager->widthEnd = -1;
  manager->offsetX = -9;
  manager->offsetY = 5;
  manager->verticesDistance = 7;
  manager->massScale = 11;
  manager->gravityScale = -20;
  // Capturing starts before the step, because the values are checked and reported during it.
  Log::Capture log;
  harness_->Step();
  EXPECT_EQ(manager->widthStart, 10);
  EXPECT_EQ(manager->widthEnd, 0);
  EXPECT_EQ(manager->offsetX, -5);
  EXPECT_EQ(manager->offsetY, 5);
  EXPECT_EQ(manager->verticesDistance, 5);
  EXPECT_EQ(manager->massScale, 10);
  EXPECT_EQ(manager->gravityScale, -10);
  EXPECT_TRUE(log.Contains("widthStart 12 is outside [0, 10]"));
}

TEST_F(DrawingTest, StrokeBodyIsKinematicAtTheOriginWhileDrawn) {
  Down({-1, 0.5f});
  GameObject* body = Find("Drawing0");
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->CompareTag("OnDraw"));
  EXPECT_EQ(body->layer(), Layers::kOnDraw);
  EXPECT_EQ(body->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
  // With the body at the origin, a point in the world and the same point in the body's space have
  // equal numbers while the stroke is drawn.
  EXPECT_EQ(body->transform().position().xy(), (Vec2{0, 0}));
  EXPECT_EQ(body->GetComponent<EdgeCollider2D>(), nullptr) << "polygon mode drops the edge";
  ASSERT_EQ(manager->newVerticies.size(), 1u);
  EXPECT_NEAR(manager->newVerticies[0].x, -1, 1e-3f);
  EXPECT_NEAR(manager->newVerticies[0].y, 0.5f, 1e-3f);
  // The touch itself records the first point; posCount counts the points added after it, so it is
  // still 0 here.
  EXPECT_EQ(manager->posCount, 0);
  EXPECT_EQ(DrawingManager::cloneNumber, 1);
}

TEST_F(DrawingTest, TapMakesABodyThatIsDiscardedYetStartsTheLevel) {
  Down({0, 0});
  EXPECT_NE(Find("Drawing0"), nullptr);
  Up();
  EXPECT_EQ(Find("Drawing0"), nullptr);
  // The number taken by the press is handed back when the single-point body is discarded.
  EXPECT_EQ(DrawingManager::cloneNumber, 0);
  EXPECT_TRUE(Released());
}

TEST_F(DrawingTest, AControlPressedDuringTheTouchKeepsTheSessionWaiting) {
  Down({0, 0});
  DrawTo({1, 0});
  // Set while the stroke is under way: the body already drawn stays, but its release is not
  // reported to the listener.
  DataParam::canNotDraw = true;
  Up();
  EXPECT_NE(Find("Drawing0"), nullptr);
  EXPECT_FALSE(Released());
}

TEST_F(DrawingTest, DiscardedStrokeGivesItsNumberBack) {
  Down({0, 0});
  Up();
  // The tap before took number 0 and gave it back, so this stroke is Drawing0 again. After three
  // touches the count is 2.
  Stroke({{-1, 0}, {0, 0}, {1, 0}});
  EXPECT_NE(Find("Drawing0"), nullptr);
  Stroke({{-1, 1}, {0, 1}});
  EXPECT_NE(Find("Drawing1"), nullptr);
  EXPECT_EQ(DrawingManager::cloneNumber, 2);
}

TEST_F(DrawingTest, ReleasedStrokeFallsOnTheDrawingLayerWithItsLineRedrawn) {
  Stroke({{-1, 0}, {0, 0}, {1, 0}});
  GameObject* body = Find("Drawing0");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->layer(), Layers::kDrawing);
  auto* rb = body->GetComponent<Rigidbody2D>();
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
  auto* line = body->GetComponent<LineRenderer>();
  ASSERT_EQ(manager->newVerticies.size(), 4u) << "three stroke points and the release point";
  // The release point is in the list but not on the line, which therefore has one position fewer
  // than newVerticies.
  ASSERT_EQ(line->positionCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(line->GetPosition(i), Vec3(manager->newVerticies[static_cast<size_t>(i)]));
  std::vector<Vec2> outline;
  float angle = 0;
  // The outline is built anew from the three stroke points and the fixture's widths, and the
  // collider's path must equal it corner for corner.
  BuildStrokeOutline(std::span<const Vec2>(manager->newVerticies.data(), 3), 0.2f, 0.2f, outline,
                     angle);
  EXPECT_EQ(body->GetComponent<PolygonCollider2D>()->path(), outline);
  EXPECT_EQ(manager->posCount, 0);
  float y = body->transform().position().y;
  // Twenty frames are 0.4 seconds, in which the released body must have dropped by more than 0.1.
  harness_->Step(20);
  EXPECT_LT(body->transform().position().y, y - 0.1f);
}

TEST_F(DrawingTest, EachStrokeTakesTheInkChosenInTheSettingsWhenItBegins) {
  // Ink 0 stands for the scene's own colour, so that is read before a choice can replace it on the
  // manager.
  const Color scene = manager->colorStart;
  const auto inks = LinePalette::Inks();
  struct Case {
    int ink;
    Color expected;
  };
  // The other inks come from the palette by index. Each case chooses before the touch begins,
  // since that is when a stroke takes its colour.
  const Case cases[] = {{0, scene}, {3, inks[3].color}, {1, inks[1].color}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ink);
    LinePalette::Choose(c.ink);
    Down({-1, 0});
    EXPECT_EQ(manager->lineRenderer->startColor, c.expected) << "while drawn";
    DrawTo({0, 0});
    DrawTo({1, 0});
    Up();
    EXPECT_EQ(manager->lineRenderer->startColor, c.expected);
    EXPECT_EQ(manager->lineRenderer->endColor, c.expected);
    Destroy(manager->clone.get());
    harness_->Step();
  }
}

TEST_F(DrawingTest, TouchOnAForbiddenTagDrawsNothingUntilTheNextTouch) {
  manager->tagCantDraw = "Ground,Wall";
  manager->layerMask = {"Default"};
  // The step lets the manager split the tags at the comma before a touch is tested against them.
  harness_->Step();
  EXPECT_EQ(manager->tagsCantdraw, (std::vector<std::string>{"Ground", "Wall"}));
  Vec2 onWall = harness_->Find("Wall")->transform().position().xy();

  Down(onWall);
  // Moving off the wall does not start a stroke: the place where the touch began decides, and
  // canDraw stays false until the finger is lifted.
  DrawTo(onWall + Vec2{-1, 0});
  EXPECT_EQ(Find("Drawing0"), nullptr);
  EXPECT_FALSE(manager->canDraw);
  Up();
  EXPECT_TRUE(manager->canDraw);
  EXPECT_FALSE(Released()) << "no stroke body exists yet";

  Stroke({{-1, 0}, {0, 0}});
  EXPECT_NE(Find("Drawing0"), nullptr);
  // The stroke just drawn was itself reported, so the count starts again for the touch on the
  // wall.
  releases = 0;
  Down(onWall);
  Up();
  EXPECT_TRUE(Released()) << "an earlier stroke body exists";
  // The touches on the wall took no number, so only the one real stroke counts.
  EXPECT_EQ(DrawingManager::cloneNumber, 1);
}

TEST_F(DrawingTest, PointMustBeStrictlyFartherThanTheVertexDistance) {
  manager->verticesDistance = 0.5f;
  Down({0, 0});
  PlacePointer({0, 0});
  // Both lists are given an exact first point. The one recorded by the touch went through screen
  // coordinates and may be slightly off, which would spoil a comparison at exactly 0.5.
  manager->newVerticies_ = manager->newVerticies = {{0, 0}};
  // This is exactly 0.5 from the first point, and equal is not enough.
  PlacePointer({0.5f, 0});
  manager->DrawVisibleLine();
  EXPECT_EQ(manager->posCount, 0);
  EXPECT_EQ(manager->newVerticies_.size(), 1u);
  // The straight distance is about 0.35, too near, although the two steps along the axes add up to
  // 0.5.
  PlacePointer({0.25f, 0.25f});
  manager->DrawVisibleLine();
  EXPECT_EQ(manager->posCount, 0);
  // At 0.75 the point is recorded, and the line's length grows by that distance from the last
  // recorded point.
  PlacePointer({0.75f, 0});
  manager->DrawVisibleLine();
  EXPECT_EQ(manager->posCount, 1);
  EXPECT_EQ(manager->newVerticies_.back(), (Vec2{0.75f, 0}));
  EXPECT_FLOAT_EQ(manager->lineLength, 0.75f);
}

TEST_F(DrawingTest, LengthLimitHoldsAcrossStrokes) {
  manager->lenghLimit = 5;
  // Three segments of length 1 use up 3 of the 5 units. The length carries over, so the next
  // stroke has 2 left.
  Stroke({{-1.5f, 0}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 0}});
  EXPECT_NEAR(manager->lineLength, 3, 0.01f);

  Down({-1.5f, 1});
  for (int i = 1; i <= 10; ++i)
    DrawTo({-1.5f + 0.3f * static_cast<float>(i), 1});
  // 3 + 7 × 0.3 passes 5: that point is still added, nothing after it.
  EXPECT_NEAR(manager->lineLength, 5.1f, 0.02f);
  // The first point of the stroke and the seven that were added; the last three moves leave no
  // trace.
  EXPECT_EQ(manager->newVerticies_.size(), 8u);
  Up();

  Stroke({{-1, -1}, {0, -1}, {1, -1}});
  EXPECT_EQ(manager->newVerticies.size(), 2u) << "first point and release point only";
}

TEST_F(DrawingTest, CombinedKeyMustBeHeldToDraw) {
  manager->useCombinedClick = true;
  manager->combinedKey = KeyCode::kSpace;
  Down({-1, 0});
  // Without the key the pointer follows but nothing is recorded, so the touch's first point stays
  // the only one.
  DrawTo({0, 0});
  EXPECT_EQ(manager->newVerticies_.size(), 1u);
  harness_->KeyDown(KeyCode::kSpace);
  DrawTo({1, 0});
  // The pointer followed the finger all along: the first move with the key records where it
  // rested, the second the new place.
  ASSERT_EQ(manager->newVerticies_.size(), 3u);
  EXPECT_NEAR(manager->newVerticies_[1].x, 0, 1e-3f);
  EXPECT_NEAR(manager->newVerticies_[2].x, 1, 1e-3f);
}

TEST_F(DrawingTest, CutAfterCollisionShowsOnlyTheCollidersPartAfterRelease) {
  manager->overlapHandling = DrawingManager::overlapHandlingChoices::Cut_After_Collision;
  manager->layerMask = {"Default"};
  Vec2 wall = harness_->Find("Wall")->transform().position().xy();
  Down(wall + Vec2{-2, 0});
  DrawTo(wall + Vec2{-1.5f, 0});
  DrawTo(wall + Vec2{-1, 0});
  DrawTo(wall);                   // inside the wall
  DrawTo(wall + Vec2{-1, 0.5f});  // out again: still cut
  DrawTo(wall + Vec2{-1.5f, 1});
  EXPECT_TRUE(manager->mouseHit);
  // The visible line keeps all six points, while the collider's list stops at the three recorded
  // before the wall was entered. Coming out again does not resume it.
  EXPECT_EQ(manager->newVerticies_.size(), 6u);
  ASSERT_EQ(manager->newVerticies.size(), 3u);
  // Copied before the release, which can add a point of its own to the manager's list.
  std::vector<Vec2> colliderPoints = manager->newVerticies;
  Up();
  // The hit is cleared on release, or the next stroke would begin already cut.
  EXPECT_FALSE(manager->mouseHit);
  auto* line = Find("Drawing0")->GetComponent<LineRenderer>();
  ASSERT_EQ(line->positionCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(line->GetPosition(i), Vec3(colliderPoints[static_cast<size_t>(i)]));
}

TEST_F(DrawingTest, FollowTheEdgeKeepsTheLineOutOfObstacles) {
  manager->overlapHandling = DrawingManager::overlapHandlingChoices::Follow_The_Edge;
  Vec2 wall = harness_->Find("Wall")->transform().position().xy();
  Down(wall + Vec2{-2, 0});
  // In this mode the pointer's collider is solid during the stroke, so that physics holds it back
  // at the wall; a trigger would pass through. Release turns it into a trigger again.
  EXPECT_FALSE(manager->collider->isTrigger());
  GlideTo(wall);
  // The wall is one unit wide, so its left face lies half a unit from its centre. The line must
  // end within 0.2 of that face without reaching it.
  float wallLeft = wall.x - 0.5f;
  EXPECT_LT(manager->newVerticies.back().x, wallLeft);
  EXPECT_GT(manager->newVerticies.back().x, wallLeft - 0.2f);
  Up();
  EXPECT_TRUE(manager->collider->isTrigger());
}

TEST_F(DrawingTest, FastSwipeStopsThePointerAtTheWall) {
  manager->overlapHandling = DrawingManager::overlapHandlingChoices::Follow_The_Edge;
  Vec2 wall = harness_->Find("Wall")->transform().position().xy();
  Down(wall + Vec2{-1.5f, 0.5f});
  // A single move takes the finger from 1.5 units before the wall's centre to 3 beyond it, and the
  // pointer must not jump across.
  harness_->TouchMove(Screen(wall + Vec2{3, -0.5f}));
  harness_->Step(10);
  float pointerX = manager->mousePointer->transform().position().x;
  // The pointer touches the wall when its centre is one radius from the face. With a width of 0.2
  // that is 0.6 left of the wall's centre, checked to 0.005.
  float radius = 0.5f * manager->widthEnd;
  EXPECT_LT(pointerX, wall.x - 0.5f - radius + 0.005f);
  EXPECT_GT(pointerX, wall.x - 0.5f - radius - 0.005f);
}

/// The last point of the released line, in the world.
Vec2 LineEnd(const DrawingManager& manager) {
  const LineRenderer& line = *manager.lineRenderer;
  // The line must have at least one position, or the index would be -1.
  Vec3 local = line.GetPosition(static_cast<int>(line.positionCount()) - 1);
  // The body may have started to fall since its release, so the point is carried from the body's
  // space to where it is now.
  return manager.clone->transform().TransformPoint(local).xy();
}

TEST_F(DrawingTest, AFastSwipeEndsWhereTheFingerIsReleased) {
  using Mode = DrawingManager::overlapHandlingChoices;
  for (Mode mode : {Mode::None, Mode::Follow_The_Edge, Mode::Cut_After_Collision}) {
    manager->overlapHandling = mode;
    harness_->SetFrameSeconds(1.0 / 120);
    const Vec2 start{-1.5f, -4}, end{-1.5f, 4};
    Down(start);
    // Eight units in five moves 16 ms apart, two frames each, released at once.
    for (int k = 1; k <= 5; ++k) {
      // Each move covers a fifth of the way: the first goes from y = -4 to y = -2.4.
      finger_ = start + (end - start) * (k / 5.0f);
      harness_->TouchMove(Screen(finger_));
      harness_->Step(2);
    }
    Up();
    ASSERT_TRUE(manager->clone) << "mode " << int(mode);
    // The pointer trails a fast finger, so the release itself has to bring the line to within 0.2
    // of where the finger was lifted.
    EXPECT_LT(Vec2::Distance(LineEnd(*manager), end), 0.2f) << "mode " << int(mode);
    // Out of the way of the next stroke, which the cutting mode's probe would find.
    Destroy(manager->clone.get());
    harness_->Step();
  }
}

// The visible line of a fast swipe is rounded, but only within a tolerance smaller than half
// its width, so that what the player sees of the line lies on the body the level feels.
TEST_F(DrawingTest, AFastSwipesRoundedLineLiesOnItsBody) {
  constexpr float kTolerance = 0.05f;
  // Set on the path object before the touch, because the stroke's line takes its tolerance from
  // there; this is checked again before the curve is built.
  manager->path->GetComponent<LineRenderer>()->smoothTolerance = kTolerance;
  harness_->SetFrameSeconds(1.0 / 60);
  const Vec2 moves[] = {{-2, -1}, {-0.9f, -0.4f}, {0.1f, -0.9f}, {1.2f, -0.2f}, {1.8f, 0.8f}};
  Down(moves[0]);
  for (size_t k = 1; k < std::size(moves); ++k) {
    finger_ = moves[k];
    harness_->TouchMove(Screen(finger_));
    harness_->Step();
  }
  Up();
  harness_->Step();  // the released body's pieces reach the physics world at the next step
  ASSERT_TRUE(manager->clone);
  const LineRenderer& line = *manager->lineRenderer;
  ASSERT_EQ(line.smoothTolerance, kTolerance);
  std::vector<Vec2> drawn;
  for (int i = 0; i < line.positionCount(); ++i)
    drawn.push_back(line.GetPosition(i).xy());
  ASSERT_GE(drawn.size(), 4u);
  // The same rounding is worked out here from the line's points, still in the body's space, to get
  // the curve the player would see.
  auto curve = Tessellate::SmoothPolyline(drawn, kTolerance, 0.01f);
  ASSERT_GT(curve.size(), drawn.size()) << "the bends are rounded";
  Collider2D* body = manager->clone->GetComponent<PolygonCollider2D>();
  // The body's outline ends square on the first and last points, so they lie on its edge.
  for (size_t k = 1; k + 1 < curve.size(); ++k) {
    const Vec2 local = curve[k].position;
    Vec2 world = manager->clone->transform().TransformPoint(Vec3(local)).xy();
    // The mask admits only the layer of released strokes, so the ground or a wall at the same
    // place cannot be the answer.
    EXPECT_EQ(Physics2D::OverlapPoint(world, 1u << Layers::kDrawing), body)
        << local.x << ", " << local.y;
  }
}

TEST_F(DrawingTest, AFingerHeldStillKeepsDrawingUntilThePointerArrives) {
  harness_->SetFrameSeconds(1.0 / 60);
  const Vec2 start{-1.5f, -3}, end{-1.5f, 3};
  Down(start);
  // The finger jumps six units in one move and sends nothing more, so points added after that
  // frame come from the pointer catching up.
  finger_ = end;
  harness_->TouchMove(Screen(end));
  harness_->Step();
  size_t afterTheMove = manager->newVerticies_.size();
  harness_->Step(20);  // held still
  EXPECT_GT(manager->newVerticies_.size(), afterTheMove);
  EXPECT_LT(Vec2::Distance(manager->newVerticies_.back(), end), 0.15f);
  Up();
  EXPECT_LT(Vec2::Distance(LineEnd(*manager), end), 0.15f);
}

TEST_F(DrawingTest, AFastSwipeReleasedBeyondAWallEndsAtTheWall) {
  manager->overlapHandling = DrawingManager::overlapHandlingChoices::Follow_The_Edge;
  Vec2 wall = harness_->Find("Wall")->transform().position().xy();
  Down(wall + Vec2{-1.5f, 0.2f});
  finger_ = wall + Vec2{2.5f, -0.2f};
  harness_->TouchMove(Screen(finger_));
  // No frame passes between the move and the release, so both are handled in one step, and that
  // step must bring the line up to the wall but not through it.
  Up();
  ASSERT_TRUE(manager->clone);
  float radius = 0.5f * manager->widthEnd;
  Vec2 lineEnd = LineEnd(*manager);
  // The line should end where the pointer touches the wall, 0.6 left of its centre, give or take
  // 0.02 towards the wall and 0.12 away from it.
  EXPECT_LT(lineEnd.x, wall.x - 0.5f - radius + 0.02f);
  EXPECT_GT(lineEnd.x, wall.x - 0.5f - radius - 0.12f) << "the line reaches the wall";
}

TEST_F(DrawingTest, EdgeColliderTakesThePointsFromTheThirdOn) {
  manager->colliderType = DrawingManager::ColliderTypeChoices::Edge_Collider;
  Down({-1, 0});
  GameObject* body = Find("Drawing0");
  EXPECT_EQ(body->GetComponent<PolygonCollider2D>(), nullptr);
  auto* edge = body->GetComponent<EdgeCollider2D>();
  ASSERT_NE(edge, nullptr);
  DrawTo({0, 0});
  EXPECT_EQ(manager->newVerticies.size(), 2u);
  // With two points recorded the edge still has only one. The third point hands over the whole
  // list at once.
  EXPECT_EQ(edge->points().size(), 1u);
  DrawTo({1, 0});
  EXPECT_EQ(edge->points(), manager->newVerticies);
  EXPECT_EQ(edge->points().size(), 3u);
}

TEST_F(DrawingTest, EdgeStrokeOfTwoPointsIsKeptWithItsFirstPointOnly) {
  manager->colliderType = DrawingManager::ColliderTypeChoices::Edge_Collider;
  Stroke({{-1, 0}, {0, 0}});
  GameObject* body = Find("Drawing0");
  ASSERT_NE(body, nullptr);
  // The stroke ends before its third point, so the edge never receives the second one, yet the
  // body is kept and the release reported.
  EXPECT_EQ(body->GetComponent<EdgeCollider2D>()->points().size(), 1u);
  EXPECT_TRUE(Released());
}

// One setting of dynamicMass and the mass it must give with a massScale of 0.5 and ten points.
struct MassCase {
  bool dynamicMass;
  float expected;
};

class StrokeMass : public DrawingTest, public testing::WithParamInterface<MassCase> {};

TEST_P(StrokeMass, FollowsThePointCountOnlyWithDynamicMass) {
  manager->dynamicMass = GetParam().dynamicMass;
  manager->massScale = 0.5f;
  Down({0, 0});
  PlacePointer({0, 0});
  manager->newVerticies_ = manager->newVerticies = {{0, 0}};
  // Nine places 0.2 apart, each beyond the vertex distance of 0.1, make ten points together with
  // the first.
  for (int i = 1; i < 10; ++i) {
    PlacePointer({0.2f * static_cast<float>(i), 0});
    manager->DrawVisibleLine();
  }
  ASSERT_EQ(manager->newVerticies.size(), 10u);
  // Called directly instead of lifting the finger, so that no release point joins the ten that are
  // counted.
  manager->EndDrawing();
  auto* rb = Find("Drawing0")->GetComponent<Rigidbody2D>();
  EXPECT_FLOAT_EQ(rb->mass(), GetParam().expected);
  harness_->Step(2);
  EXPECT_FLOAT_EQ(rb->mass(), GetParam().expected) << "the mass holds once dynamic";
}

// With dynamic mass, one more than the ten points is multiplied by the scale: 11 × 0.5 = 5.5.
// Without it the scale alone is the mass.
INSTANTIATE_TEST_SUITE_P(Mass, StrokeMass,
                         testing::Values(MassCase{true, (1 + 10) * 0.5f}, MassCase{false, 0.5f}));

// A precision setting and the centre of mass it must give for the stroke from 0 over 1 to 3.
struct ManagerCenterCase {
  int32_t precision;
  Vec2 expected;
};

class StrokeCenterOfMass : public DrawingTest,
                           public testing::WithParamInterface<ManagerCenterCase> {};

TEST_P(StrokeCenterOfMass, IsTheWeightedMeanOfSegmentMidpoints) {
  manager->massCenterPrecision = GetParam().precision;
  // Asks for the marker, massCenterClone, whose parent and place are checked at the end.
  manager->showMassCenter = true;
  Down({0, 0});
  PlacePointer({0, 0});
  manager->newVerticies_ = manager->newVerticies = {{0, 0}};
  PlacePointer({1, 0});
  manager->DrawVisibleLine();
  PlacePointer({3, 0});
  manager->DrawVisibleLine();
  manager->EndDrawing();
  GameObject* body = Find("Drawing0");
  Vec2 center = body->GetComponent<Rigidbody2D>()->centerOfMass();
  EXPECT_FLOAT_EQ(center.x, GetParam().expected.x);
  EXPECT_FLOAT_EQ(center.y, GetParam().expected.y);
  ASSERT_TRUE(manager->massCenterClone);
  EXPECT_EQ(manager->massCenterClone->transform().parent(), &body->transform());
  // The marker is a child of the body, so its local position equals the centre of mass and it
  // travels with the body.
  EXPECT_EQ(manager->massCenterClone->transform().localPosition(), Vec3(GetParam().expected));
}

// The midpoints are 0.5 and 2. Precision 0 counts them equally: 2.5 / 2 = 1.25. Precision 1 gives
// the longer segment more weight, and 1.4 is the mean for weights of 2 and 3: (2 × 0.5 + 3 × 2) /
// 5.
INSTANTIATE_TEST_SUITE_P(Precision, StrokeCenterOfMass,
                         testing::Values(ManagerCenterCase{0, {1.25f, 0}},
                                         ManagerCenterCase{1, {1.4f, 0}}));

TEST_F(DrawingTest, FixedPositionLeavesTheBodyWhereItWasDrawnAndTheSessionWaiting) {
  manager->fixedPosition = true;
  Stroke({{-1, 0}, {0, 0}, {1, 0}});
  GameObject* body = Find("Drawing0");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Static);
  // A static body does not fall, so after thirty frames it is still at the origin where it was
  // drawn.
  harness_->Step(30);
  EXPECT_EQ(body->transform().position().xy(), (Vec2{0, 0}));
  EXPECT_FALSE(Released());
}

TEST_F(DrawingTest, LifetimeCountsFromEachBodysOwnRelease) {
  manager->lifeTime = 2;
  // The lifetime applies to bodies that are not permanent; fixing them keeps them in place until
  // they are removed.
  manager->isPermanent = false;
  manager->fixedPosition = true;
  auto now = [&] { return TicksToSeconds(harness_->engine().realTicks()); };
  auto gone = [&](const char* name) { return [this, name] { return !Find(name); }; };
  Stroke({{-1, 0}, {0, 0}});
  double firstRelease = now();
  // The second stroke is released over a second after the first, so a clock shared by both would
  // remove one of them at the wrong time.
  harness_->StepSeconds(1);
  Stroke({{-1, 1}, {0, 1}});
  double secondRelease = now();
  ASSERT_TRUE(harness_->RunUntil(gone("Drawing0"), 200));
  // The difference allowed, 0.05 seconds, is two and a half frames.
  EXPECT_NEAR(now() - firstRelease, 2, 0.05);
  EXPECT_NE(Find("Drawing1"), nullptr);
  ASSERT_TRUE(harness_->RunUntil(gone("Drawing1"), 200));
  EXPECT_NEAR(now() - secondRelease, 2, 0.05);
}

TEST_F(DrawingTest, ZeroLifetimeKeepsBodies) {
  // Zero means no time limit, not removal at once: the body outlasts five seconds although its
  // DestroyPath is marked as able to destroy it.
  manager->lifeTime = 0;
  manager->isPermanent = false;
  Stroke({{-1, 0}, {0, 0}});
  harness_->StepSeconds(5);
  EXPECT_NE(Find("Drawing0"), nullptr);
  EXPECT_TRUE(Find("Drawing0")->GetComponent<DestroyPath>()->canDestroy);
}

TEST_F(DrawingTest, CancelledTouchIsNoReleaseAndTheNextTouchStartsAfresh) {
  Down({-1, 0});
  DrawTo({0, 0});
  Input::PointerCancel(0);
  harness_->Step();
  GameObject* abandoned = Find("Drawing0");
  ASSERT_NE(abandoned, nullptr);
  // The abandoned body stays as it was while drawn. It also keeps its number, so the next stroke
  // becomes Drawing1.
  EXPECT_EQ(abandoned->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_FALSE(Released());
  Stroke({{-1, 1}, {0, 1}, {1, 1}});
  GameObject* next = Find("Drawing1");
  ASSERT_NE(next, nullptr);
  // Only the new stroke's own three points are on its line, none left over from the cancelled one.
  EXPECT_EQ(next->GetComponent<LineRenderer>()->positionCount(), 3);
  EXPECT_TRUE(Released());
}

TEST_F(DrawingTest, TouchThatBeganWhileDrawingWasBlockedIsIgnored) {
  // The press happens while the manager is not called. The moves and the release that follow
  // belong to no stroke, so they make no body and no report.
  driver->feeding = false;
  Down({-1, 0});
  driver->feeding = true;
  DrawTo({0, 0});
  Up();
  EXPECT_EQ(DrawingManager::cloneNumber, 0);
  EXPECT_FALSE(Released());

  // The same again with a finished stroke present, to whose line the stray moves could otherwise
  // be added.
  Stroke({{-1, 0}, {0, 0}});
  driver->feeding = false;
  Down({-1, 1});
  driver->feeding = true;
  DrawTo({0, 1});
  DrawTo({1, 1});
  Up();
  EXPECT_EQ(Find("Drawing0")->GetComponent<LineRenderer>()->positionCount(), 2)
      << "the earlier stroke is left alone";
}

TEST_F(DrawingTest, FreezeMovingLetsItsBodyFallOnlyWhileTheManagerAsks) {
  auto makeCrate = [](const char* name) {
    GameObject* crate = GameObject::Create(name);
    // The body starts kinematic, and it stays so for as long as freezeWhileDrawing is not set.
    crate->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    crate->AddComponent<FreezeMoving>();
    return crate->GetComponent<Rigidbody2D>();
  };
  Rigidbody2D* still = makeCrate("Still");
  harness_->Step();
  EXPECT_EQ(still->bodyType(), RigidbodyType2D::Kinematic);
  manager->freezeWhileDrawing = true;
  harness_->Step();
  EXPECT_EQ(still->bodyType(), RigidbodyType2D::Dynamic);
}

// A shape that is hard for collider building, with its widths at the start and the end.
struct AwkwardStroke {
  const char* name;
  float widthStart, widthEnd;
  std::vector<Vec2> points;
};

std::vector<AwkwardStroke> AwkwardStrokes() {
  std::vector<AwkwardStroke> cases;
  std::vector<Vec2> tiny, zigzag, hairpin, far, spiral;
  for (int i = 0; i < 40; ++i) {
    float t = static_cast<float>(i);
    // Forty points 0.0001 apart, less than 0.004 in all, so the stroke is far shorter than it is
    // wide.
    tiny.push_back({t * 1e-4f, 0});
    // The height jumps between 0 and 0.5 at every 0.05 across, so neighbouring strips of a line up
    // to 0.4 wide lie over each other.
    zigzag.push_back({t * 0.05f, (i % 2) * 0.5f});
    // Runs out to 1.9 and back again 0.01 higher. With a width of 0.3 the way back covers the way
    // out almost entirely.
    hairpin.push_back({i < 20 ? t * 0.1f : (39 - t) * 0.1f, i < 20 ? 0.0f : 0.01f});
    far.push_back({900 + t * 10, -900});
    // Begins at the centre, where the width is 0 as well, and winds out to a radius of 0.78.
    spiral.push_back({std::cos(t) * t * 0.02f, std::sin(t) * t * 0.02f});
  }
  cases.push_back({"tiny", 0.2f, 0.2f, tiny});
  cases.push_back({"zigzag crossing itself", 0.4f, 0.05f, zigzag});
  cases.push_back({"hairpin", 0.3f, 0.3f, hairpin});
  cases.push_back({"far away", 0.2f, 0.2f, far});
  cases.push_back({"spiral from nothing", 0, 0.3f, spiral});
  cases.push_back({"hair thin", 1e-4f, 1e-4f, zigzag});
  return cases;
}

// Runs the same strokes with each kind of collider, since the two are built from the points in
// different ways.
class AwkwardStrokeTest : public DrawingTest,
                          public testing::WithParamInterface<DrawingManager::ColliderTypeChoices> {
};

TEST_P(AwkwardStrokeTest, BecomesABodyWithoutUpsettingThePhysics) {
  manager->colliderType = GetParam();
  // With a distance of 0, a point that has moved at all is recorded; otherwise the tiny stroke
  // would be left with its first point.
  manager->verticesDistance = 0;
  harness_->Step();
  for (const AwkwardStroke& stroke : AwkwardStrokes()) {
    SCOPED_TRACE(stroke.name);
    manager->widthStart = stroke.widthStart;
    manager->widthEnd = stroke.widthEnd;
    Down(stroke.points[0]);
    PlacePointer(stroke.points[0]);
    manager->newVerticies_ = manager->newVerticies = {stroke.points[0]};
    for (size_t i = 1; i < stroke.points.size(); ++i) {
      PlacePointer(stroke.points[i]);
      manager->DrawVisibleLine();
      // A step after each point lets physics meet the unfinished body too. The pointer may drift
      // in it, which is why it is placed anew before each point.
      harness_->Step();
    }
    Up();
    // Taken from the manager and not by name, because the number in the name depends on the
    // strokes before it.
    GameObject* body = manager->clone.get();
    ASSERT_NE(body, nullptr);
    harness_->Step(10);
    Vec3 at = body->transform().position();
    // A broken shape or mass would spread through the simulation as infinite or undefined numbers,
    // so ten frames after release the place and the centre of mass must be finite.
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
    EXPECT_TRUE(std::isfinite(body->GetComponent<Rigidbody2D>()->centerOfMass().x));
    // Removed before the next stroke, so that each shape is tried without the earlier ones in its
    // way.
    Destroy(body);
    harness_->Step();
  }
}

INSTANTIATE_TEST_SUITE_P(BothColliders, AwkwardStrokeTest,
                         testing::Values(DrawingManager::ColliderTypeChoices::Polygon_Collider,
                                         DrawingManager::ColliderTypeChoices::Edge_Collider));

}  // namespace
}  // namespace ink
