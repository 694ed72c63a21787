#include "screens/ui_properties.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace ink {
namespace {

// A window resized while a scene runs: the screen base fits camera and canvas to the new shape,
// as it does at the scene's start.
TEST(ScreenFitting, AResizedScreenIsFittedAgain) {
  Harness h;
  Screen::SetSize(540, 960);
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  GameObject* canvas = GameObject::Create("Canvas");
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  auto* screen = GameObject::Create("Screen")->AddComponent<UIProperties>();
  screen->parentPopUp = canvas->AddComponent<RectTransform>();

  screen->SetCanvas();
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
  screen->FollowScreen();
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f) << "an unchanged screen keeps its fit";

  Screen::SetSize(525, 700);
  screen->FollowScreen();
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.0f);
  EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 6.4f);

  Screen::SetSize(540, 1200);
  screen->FollowScreen();
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.2f);
  EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 7.7f);
}

}  // namespace
}  // namespace ink
