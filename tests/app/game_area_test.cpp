#include "app/game_area.h"

#include <gtest/gtest.h>

namespace ink {
namespace {

TEST(GameArea, PortraitWindowsAreUsedWholeAndWiderOnesGetACentredColumn) {
  struct Case {
    int width, height;
    GameArea area;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},     // a phone's shape
      {768, 1024, {0, 0, 768, 1024}},   // a tablet's 3:4, the widest shown whole
      {400, 1000, {0, 0, 400, 1000}},   // taller than any phone
      {1200, 700, {337, 0, 525, 700}},  // a landscape window
      {1920, 1080, {555, 0, 810, 1080}},
      {0, 0, {0, 0, 1, 1}},  // a window in the middle of being created
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitGameArea(c.width, c.height), c.area) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace ink
