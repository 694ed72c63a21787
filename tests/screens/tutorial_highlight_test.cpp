#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/autoplay.h"
#include "platform/host/harness.h"
#include "platform/input/input.h"
#include "platform/render/offscreen.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "session/game_controller.h"

namespace ink {
namespace {

// The third level's tutorial dims the play scene and points at the Hint button: the button
// itself is drawn above the dimming, in its own colour.
TEST(HintTutorial, TheHintButtonShowsInItsOwnColourAboveTheDimming) {
  Harness harness;
  Screen::SetSize(540, 960);
  AutoplayOptions play;
  play.level = 3;
  play.asNewPlayer = true;
  play.stroke.kind = AutoplayStroke::Kind::kTap;
  play.seconds = 0;
  bool looked = false;
  play.whenPlayable = [&](Harness& h) {
    GameController* session = GameController::instance.get();
    ASSERT_TRUE(session && session->hintPanel && session->btnHint);
    ASSERT_TRUE(session->hintPanel->activeInHierarchy()) << "the tutorial is up";
    OffscreenTarget target(540, 960);
    h.Step();
    auto* face = session->btnHint->GetComponent<Image>();
    ASSERT_NE(face, nullptr);
    Vec2 center = face->rectTransform()->ScreenCenter();
    // Off-centre, away from the label's letters.
    auto pixel = target.Pixel(int(center.x) - 50, target.height() - int(center.y) - 25);
    const Color& own = face->color;
    EXPECT_NEAR(pixel[0], own.r * 255, 12);
    EXPECT_NEAR(pixel[1], own.g * 255, 12);
    EXPECT_NEAR(pixel[2], own.b * 255, 12);
    looked = true;
  };
  std::string error;
  PlayLevel(harness, play, error);
  EXPECT_TRUE(looked) << error;
}

}  // namespace
}  // namespace ink
