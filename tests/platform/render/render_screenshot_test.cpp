/*
 * Draws the same fixture scene two ways, in this process into an offscreen target and by running
 * the game binary with a screenshot option, and holds both pictures to one shared table of probe
 * pixels. A pixel that moves in the scene therefore has to be changed in the table once for both.
 * Text has no exact colour to probe, so it is checked by counting bright pixels, before and after
 * a button press. The last test covers command lines that have to end with exit code 2.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "platform/render/offscreen.h"
#include "platform/ui/ui_controls.h"
#include "support/fixtures.h"
#include "support/run_binary.h"

namespace ink {
namespace {

using Rgba = std::array<uint8_t, 4>;
// Probes compare all four channels for equality, so a probe has to sit well inside a shape or well
// outside it, not on a blended edge.
constexpr Rgba kPixelBlack{0, 0, 0, 255}, kPixelRed{255, 0, 0, 255}, kPixelBlue{0, 0, 255, 255},
    kPixelGreen{0, 255, 0, 255}, kPixelWhite{255, 255, 255, 255}, kPixelYellow{255, 255, 0, 255},
    kPixelMagenta{255, 0, 255, 255};

// The fixture's camera shows 10 units over 400 pixels: 40 pixels a unit, the origin at
// (100, 200) from the top-left corner.
struct Probe {
  const char* what;
  int x, y;
  Rgba expected;
};
// With that camera, pixel (x, y) shows world point ((x - 100) / 40, (200 - y) / 40): the red box
// probe at (50, 100) looks at (-1.25, 2.5).
const Probe kProbes[] = {
    {"red box", 50, 100, kPixelRed},
    {"left of the red box", 5, 100, kPixelBlack},
    {"blue circle", 150, 100, kPixelBlue},
    {"outside the circle's round edge", 175, 75, kPixelBlack},
    {"line over the background-layer box", 100, 200, kPixelGreen},
    {"box below the line", 100, 225, kPixelWhite},
    {"UI corner image", 10, 390, kPixelYellow},
    {"left half of the filled bar", 130, 395, kPixelMagenta},
    {"right half, not filled", 190, 395, kPixelBlack},
};

// Counts pixels whose red and green both pass 200, with x1 and y1 left out of the range. Blue is
// ignored, so yellow counts as well as white.
int CountBright(const OffscreenTarget& t, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      n += t.Pixel(x, y)[0] > 200 && t.Pixel(x, y)[1] > 200;
  return n;
}

TEST(Screenshot, TheFixtureSceneDrawsEachShapeWhereItIs) {
  Harness h(test::FixtureOptions());
  ASSERT_TRUE(h.Boot("RenderFixture"));
  OffscreenTarget target(200, 400);
  ASSERT_TRUE(target.ok());
  h.Step(2);
  for (const Probe& p : kProbes)
    EXPECT_EQ(target.Pixel(p.x, p.y), p.expected) << p.what;
  // World text "Ink" at y = -2.5 (pixel row 300) and the button's label at the top.
  EXPECT_GT(CountBright(target, 70, 280, 130, 320), 40);
  // Taken before the press, as the baseline for the last check. The lower bound of 20 shows that
  // there was a label to compare with.
  int before = CountBright(target, 40, 0, 160, 40);
  EXPECT_GT(before, 20);

  // Pressing the button relabels it: more white in the label.
  Vec2 center = h.Find("Canvas/Button")->GetComponent<RectTransform>()->ScreenCenter();
  // A step runs between touch down and touch up, so the press and the release do not fall into the
  // same step.
  h.TouchDown(center);
  h.Step();
  h.TouchUp(center);
  h.Step(2);
  EXPECT_EQ(h.Find("Canvas/Button/Text")->GetComponent<Text>()->text, "Done");
  EXPECT_GT(CountBright(target, 40, 0, 160, 40), before);
}

TEST(Screenshot, TheBinaryWritesAPngOfTheAskedSize) {
  auto dir = std::filesystem::temp_directory_path() /
             ("inkguard-shot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  auto file = dir / "shot.png";
  auto r = test::RunGameBinary("--data-dir " + dir.string() + " --resources " +
                               std::string(INK_TEST_FIXTURES) +
                               " --headless --scene RenderFixture --frames 3 --size 200x400"
                               " --screenshot " +
                               file.string());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  SDL_Surface* png = IMG_Load(file.string().c_str());
  ASSERT_NE(png, nullptr);
  // RGBA32 puts the bytes in memory as red, green, blue, alpha on any byte order, which the lookup
  // below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  // The conversion made a surface of its own, so the loaded one can go before the checks.
  SDL_FreeSurface(png);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 200);
  EXPECT_EQ(rgba->h, 400);
  auto at = [&](int x, int y) {
    // Rows are pitch bytes apart, which may be more than width * 4.
    auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  for (const Probe& p : kProbes)
    EXPECT_EQ(at(p.x, p.y), p.expected) << p.what;
  SDL_FreeSurface(rgba);
  std::filesystem::remove_all(dir);
}

TEST(Screenshot, OptionsThatCannotWorkAreRefused) {
  // In turn: a screenshot without headless mode, a zero width, one number instead of two, and
  // three numbers.
  for (const char* args : {"--scene RenderFixture --screenshot x.png", "--headless --size 0x400",
                           "--headless --size 200", "--headless --size 200x400x3"})
    EXPECT_EQ(test::RunGameBinary(args).exitCode, 2) << args;
}

}  // namespace
}  // namespace ink
