/*
 * Checks how a text is fitted into a box: when it shrinks, when it breaks into lines and when it
 * is reported as not fitting. Boxes are fractions or multiples of the text's own measured size, so
 * the cases do not depend on one font's metrics. A second test checks which spaces a line may
 * break at.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host/harness.h"
#include "platform/render/render.h"
#include "platform/render/text_fit.h"

namespace ink {
namespace {

TextStyle Sized(float size) {
  TextStyle style;
  style.size = size;
  return style;
}

// The height of a single line, from a sample with both a tall letter and a descender.
float LineHeight(float size) {
  return MeasureText("Ag", Sized(size)).y;
}

TEST(TextFit, ShrinksToTheBoxDownToTheMinimumThenWrapsAndWrappingTextsWrapFirst) {
  Harness h;
  const float size = 60;
  Vec2 oneLine = MeasureText("Gerettet Autsch", Sized(size));
  ASSERT_GT(oneLine.x, 0);
  struct Case {
    const char* name;
    bool wrap;
    Vec2 box;
    float minSize;
    // What the fit should report: a size below the one asked for, more than one line, and an
    // extent inside the box.
    bool shrinks, wraps, fits;
  };
  const Case cases[] = {
      {"room to spare", false, {oneLine.x * 2, oneLine.y * 2}, 0, false, false, true},
      {"a bit too wide", false, {oneLine.x * 0.8f, oneLine.y * 2}, 0, true, false, true},
      {"too low", false, {oneLine.x * 2, oneLine.y * 0.8f}, 0, true, false, true},
      // Below the smallest size, the line breaks at the box's width instead.
      {"far too wide", false, {oneLine.x * 0.45f, oneLine.y * 3}, 40, true, true, true},
      {"far too wide and low", false, {oneLine.x * 0.45f, oneLine.y * 0.9f}, 40, true, true, false},
      // A wrapping text keeps its size while its lines fit one under the other.
      {"wrapping", true, {oneLine.x * 0.7f, oneLine.y * 2.5f}, 0, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle style = Sized(size);
    style.wrap = c.wrap;
    TextFit fit = FitText("Gerettet Autsch", style, c.box, c.minSize);
    EXPECT_EQ(fit.size < size, c.shrinks) << fit.size;
    // The wrap flag alone does not prove a break, so the height must also pass one and a half
    // lines at the size chosen.
    EXPECT_EQ(fit.wrap && fit.extent.y > LineHeight(fit.size) * 1.5f, c.wraps) << fit.extent.y;
    EXPECT_EQ(fit.fits, c.fits);
    // A minimum of 0 stands for the default, a fixed fraction of the asked size.
    EXPECT_GE(fit.size, c.minSize > 0 ? c.minSize : size * kDefaultMinTextFraction);
    if (c.fits) {
      EXPECT_LE(fit.extent.x, c.box.x);
      EXPECT_LE(fit.extent.y, c.box.y);
    }
  }
}

TEST(TextFit, LinesNeverBreakAtANoBreakSpace) {
  Harness h;
  TextStyle style = Sized(60);
  // Wide enough for the word, but too narrow for the word, a space and the mark.
  float narrow = MeasureText("Sauvé", style).x * 1.2f;
  // French sets its "!" after a no-break space (U+00A0) or a narrow one (U+202F).
  for (const char* kept : {"Sauvé\u00A0!", "Sauvé\u202F!"})
    EXPECT_NEAR(MeasureText(kept, style, narrow).y, LineHeight(60), 1) << kept;
  // The counterpart with an ordinary space: it does break at this width, so the single lines above
  // are due to the kind of space.
  EXPECT_GT(MeasureText("Sauvé !", style, narrow).y, LineHeight(60) * 1.5f);
}

}  // namespace
}  // namespace ink
