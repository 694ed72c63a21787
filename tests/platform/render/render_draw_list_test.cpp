#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <vector>

#include "platform/base/log.h"
#include "platform/host/harness.h"
#include "platform/render/render.h"
#include "platform/render/text_raster.h"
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
  DrawOrder top{DrawSpace::kWorld, 2, 0, 0};
  DrawOrder below{DrawSpace::kWorld, 1, 50, 99};
  list.SetOrder(top);
  list.FillRoundedBox(id, all, 0, kBlue);  // submitted first, drawn last
  list.SetOrder(below);
  list.FillRoundedBox(id, all, 0, kRed);
  list.Flush(canvas.renderer());
  EXPECT_EQ(canvas.At(10, 10).b, 255);
  EXPECT_EQ(canvas.At(10, 10).r, 0);
}

TEST(DrawList, ClipLimitsDrawingToTheRect) {
  test::Canvas canvas(40, 40);
  DrawList list(canvas.PixelView());
  Affine id;
  list.PushClip(id, {0, 0, 20, 40});
  list.FillRoundedBox(id, {0, 0, 40, 40}, 0, kRed);
  list.PopClip();
  list.Flush(canvas.renderer());
  EXPECT_EQ(canvas.At(10, 20).r, 255);
  EXPECT_EQ(canvas.At(30, 20).r, 0);
}

TEST(DrawList, ThickStrokeCoversItsWidthAtABend) {
  test::Canvas canvas(100, 100);
  DrawList list(canvas.PixelView());
  Affine id;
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
  list.DrawSprite(Affine{}, bar, {0, 0, 100, 20}, Color{}, 0.3f);
  list.Flush(canvas.renderer());
  EXPECT_EQ(canvas.At(20, 10).r, 255);
  EXPECT_EQ(canvas.At(40, 10).r, 0);
}

TEST(DrawList, TextIsDrawnAndCachedByContent) {
  test::Canvas canvas(200, 60);
  size_t before = TextRaster::CachedCount();
  for (int frame = 0; frame < 3; ++frame) {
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
  for (int x = 0; x < 200; ++x)
    lit += canvas.At(x, 30).r > 128;
  EXPECT_GT(lit, 20);
  EXPECT_EQ(canvas.At(2, 30).r, 0);  // centred: the left edge stays empty
}

// A text that grows a little every frame (a popping label) is set at a few sizes on its way,
// drawn twice a frame as a shadow and itself; once it holds still it is set at its own size.
TEST(DrawList, AScaledTextTakesFewPicturesAndItsOwnSizeOnceStill) {
  Harness h;
  auto drawFrame = [](float scale) {
    DrawList list(View{});
    TextStyle style;
    style.size = 30;
    Affine model;
    model.m[0][0] = model.m[1][1] = scale;
    for (int copy = 0; copy < 2; ++copy)
      list.Text(model, "Pop!", style, {0, 0, 200, 60});
    TextRaster::EndFrame();
    return list.items();
  };
  const size_t before = TextRaster::CachedCount();
  constexpr int kFrames = 30;
  for (int frame = 0; frame < kFrames; ++frame)
    drawFrame(1 + 0.02f * float(frame));
  const size_t growing = TextRaster::CachedCount() - before;
  EXPECT_GE(growing, 3u);
  EXPECT_LE(growing, 10u) << "one picture a frame while it grows";
  // Still at 1.6: the picture of the last growing frame first, then its own size, drawn at
  // whole pixels.
  drawFrame(1.6f);
  drawFrame(1.6f);
  auto items = drawFrame(1.6f);
  ASSERT_EQ(items.size(), 2u);
  ASSERT_NE(items[0].texture, nullptr);
  EXPECT_EQ(items[0].texture->height(),
            TextRaster::Get("Pop!", false, 48, 320, TextRaster::Align::kCenter)->height());
  EXPECT_EQ(TextRaster::SizeWhileResizing(48), 50);
  EXPECT_EQ(TextRaster::SizeWhileResizing(64), 64);
}

TEST(DrawList, ATextureFromPixelsIsDrawnUpright) {
  // 16×16 pixels in quarters: red, green on top; blue, white below.
  const std::array<uint8_t, 4> quarter[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                                {{0, 0, 255, 255}, {255, 255, 255, 255}}};
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      rgba.insert(rgba.end(), quarter[y / 8][x / 8].begin(), quarter[y / 8][x / 8].end());
  auto tex = Texture::FromRgba(16, 16, rgba.data(), "icon");
  ASSERT_TRUE(tex);
  EXPECT_FALSE(Texture::FromRgba(0, 16, rgba.data(), "empty"));
  test::Canvas canvas(40, 40);
  DrawList list(canvas.PixelView());
  list.TexturedQuad(Affine{}, *tex, {0, 0, 40, 40}, {0, 0, 1, 1}, Color{});
  list.Flush(canvas.renderer());
  auto rgb = [&](int x, int y) {
    SDL_Color c = canvas.At(x, y);
    return std::array<int, 3>{c.r, c.g, c.b};
  };
  EXPECT_EQ(rgb(5, 5), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(rgb(35, 5), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(rgb(5, 35), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(rgb(35, 35), (std::array<int, 3>{255, 255, 255}));
}

TEST(DrawList, APngSpriteIsSizedByItsPixelsPerUnit) {
  // A 20×10 orange PNG written into a resource folder of its own.
  auto root = std::filesystem::temp_directory_path() /
              ("inkguard-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(root / "images");
  SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(png, nullptr, SDL_MapRGBA(png->format, 255, 128, 0, 255));
  ASSERT_EQ(IMG_SavePNG(png, (root / "images" / "plank.png").string().c_str()), 0);
  SDL_FreeSurface(png);
  {
    HarnessOptions o;
    o.resourceRoots = {root};
    Harness h(o);
    Sprite plank;
    plank.texture = "images/plank";
    plank.pixelsPerUnit = 1;  // one world unit a pixel: 20×10 units around the centre
    EXPECT_EQ(plank.LocalRect(), (Rect{-10, -5, 20, 10}));
    test::Canvas canvas(40, 40);
    DrawList list(canvas.PixelView());
    Affine at;
    at.t = {20, 20, 0};
    list.DrawSprite(at, plank, plank.LocalRect(), Color{});
    list.Flush(canvas.renderer());
    EXPECT_EQ(canvas.At(12, 20).g, 128);
    EXPECT_EQ(canvas.At(20, 12).g, 0);  // above its 10-unit height
    Log::Capture capture;
    plank.texture = "images/missing";
    EXPECT_FALSE(plank.LoadedTexture());
    EXPECT_TRUE(capture.Contains("images/missing"));
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ink
