/*
 * Records shapes, clips and text in a draw list, flushes them to a small test canvas and reads
 * single pixels back. Drawing happens with y pointing up while pixels are read with y pointing
 * down, so a point drawn at height y on a canvas 100 high is read at row 100 - y. Nothing can be
 * read before the flush, which is also where the recorded shapes are put in order.
 */
#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/text_raster.h"
#include "support/canvas.h"

namespace ink {
namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

TEST(DrawList, FilledShapesLandWhereTheyAreDrawn) {
  test::Canvas canvas(100, 100);
  DrawList list(canvas.PixelView());
  Affine id;
  list.FillRoundedBox(id, {10, 10, 30, 20}, 4, kRed);
  // A concave L shape: its notch stays empty.
  Vec2 ell[] = {{50, 50}, {90, 50}, {90, 60}, {60, 60}, {60, 90}, {50, 90}};
  list.FillPolygon(id, ell, kBlue);
  // The radius is 8, so the probe at height 90 lies 10 from the centre, outside the circle.
  list.FillCircle(id, {20, 80}, 8, kRed);
  list.Flush(canvas.renderer());

  EXPECT_EQ(canvas.At(25, 100 - 20).r, 255);  // inside the box (y up)
  EXPECT_EQ(canvas.At(5, 100 - 20).r, 0);     // left of it
  EXPECT_EQ(canvas.At(55, 100 - 80).b, 255);  // the L's upright
  EXPECT_EQ(canvas.At(80, 100 - 55).b, 255);  // the L's foot
  EXPECT_EQ(canvas.At(80, 100 - 80).b, 0);    // the notch
  EXPECT_EQ(canvas.At(20, 100 - 80).r, 255);  // circle centre
  EXPECT_EQ(canvas.At(20, 100 - 90).r, 0);    // beyond its radius
}

TEST(DrawList, OrderSortsByLayerThenOrderThenHierarchy) {
  test::Canvas canvas(20, 20);
  DrawList list(canvas.PixelView());
  Affine id;
  Rect all{0, 0, 20, 20};
  // The layer decides before the rest: 2 beats 1 although the other shape has the higher order,
  // 50, and the higher hierarchy, 99.
  DrawOrder top{DrawSpace::kWorld, 2, 0, 0};
  DrawOrder below{DrawSpace::kWorld, 1, 50, 99};
  list.SetOrder(top);
  list.FillRoundedBox(id, all, 0, kBlue);  // submitted first, drawn last
  list.SetOrder(below);
  list.FillRoundedBox(id, all, 0, kRed);
  list.Flush(canvas.renderer());
  // Both boxes cover the whole canvas, so any pixel shows the one drawn last.
  EXPECT_EQ(canvas.At(10, 10).b, 255);
  EXPECT_EQ(canvas.At(10, 10).r, 0);
}

TEST(DrawList, ClipLimitsDrawingToTheRect) {
  test::Canvas canvas(40, 40);
  DrawList list(canvas.PixelView());
  Affine id;
  list.PushClip(id, {0, 0, 20, 40});
  list.FillRoundedBox(id, {0, 0, 40, 40}, 0, kRed);
  // Popped before the flush, so the list has to keep the clip together with the shape recorded
  // under it.
  list.PopClip();
  list.Flush(canvas.renderer());
  EXPECT_EQ(canvas.At(10, 20).r, 255);
  EXPECT_EQ(canvas.At(30, 20).r, 0);
}

TEST(DrawList, ThickStrokeCoversItsWidthAtABend) {
  test::Canvas canvas(100, 100);
  DrawList list(canvas.PixelView());
  Affine id;
  // A width of 10 reaches 5 to each side of the path. The probes lie 4 and 8 above the first
  // segment, about 2.8 outside the bend, and 4 to the left of the start, where only the cap can
  // reach.
  Vec2 pts[] = {{10, 50}, {50, 50}, {50, 90}};
  list.StrokePolyline(id, pts, false, 10, kRed);
  list.Flush(canvas.renderer());
  EXPECT_EQ(canvas.At(30, 100 - 54).r, 255);  // within half the width
  EXPECT_EQ(canvas.At(30, 100 - 58).r, 0);    // beyond it
  EXPECT_EQ(canvas.At(52, 100 - 48).r, 255);  // the outer corner is rounded over
  EXPECT_EQ(canvas.At(6, 100 - 50).r, 255);   // the round cap
}

TEST(DrawList, HorizontalFillKeepsTheLeftPart) {
  test::Canvas canvas(100, 20);
  DrawList list(canvas.PixelView());
  Sprite bar;
  bar.shape = ShapeKind::kBox;
  bar.fill = kRed;
  // A fill of 0.3 on a bar 100 wide ends at x = 30, between the probes at 20 and 40.
  list.DrawSprite(Affine{}, bar, {0, 0, 100, 20}, Color{}, 0.3f);
  list.Flush(canvas.renderer());
  EXPECT_EQ(canvas.At(20, 10).r, 255);
  EXPECT_EQ(canvas.At(40, 10).r, 0);
}

TEST(DrawList, TextIsDrawnAndCachedByContent) {
  test::Canvas canvas(200, 60);
  // The cache is shared by the whole process, so only the growth from here on is checked.
  size_t before = TextRaster::CachedCount();
  for (int frame = 0; frame < 3; ++frame) {
    // A new list each frame: only the text's content can link the three draws to one cached entry,
    // which must also outlive each EndFrame.
    DrawList list(canvas.PixelView());
    TextStyle style;
    style.size = 40;
    style.color = {1, 1, 1, 1};
    list.Text(Affine{}, "Inkguard", style, {0, 0, 200, 60});
    list.Flush(canvas.renderer());
    TextRaster::EndFrame();
  }
  EXPECT_EQ(TextRaster::CachedCount(), before + 1);
  int lit = 0;
  // Counts lit pixels along the middle row, since the exact glyph shapes depend on the font.
  for (int x = 0; x < 200; ++x)
    lit += canvas.At(x, 30).r > 128;
  EXPECT_GT(lit, 20);
  EXPECT_EQ(canvas.At(2, 30).r, 0);  // centred: the left edge stays empty
}

}  // namespace
}  // namespace ink
