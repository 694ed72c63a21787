#include <gtest/gtest.h>

#include <functional>

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/operations.h"
#include "platform/input/input.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_scroll.h"
#include "support/fixtures.h"
#include "support/taps.h"

namespace ink {
namespace {

// Remembers what buttons asked of it, and whether polling saw the touch in the same frame.
class PressLog : public Component {
  INK_COMPONENT(PressLog)
 public:
  std::vector<std::string> said;
  int touchesSeenAtPress = -1;
  void Say(const std::string& what) {
    said.push_back(what);
    touchesSeenAtPress = Input::touchCount();
  }
  bool CallOperation(std::string_view op, const std::string& arg) override {
    static const OperationTable<PressLog> table{{"Say", &PressLog::Say}};
    return table.Call(*this, op, arg);
  }
};
INK_REGISTER_COMPONENT(PressLog);

// A grid list source of `rows` rows that counts the views it is asked for.
class RowSource : public Component, public GridListDataSource {
  INK_COMPONENT(RowSource)
 public:
  int rows = 0;
  float rowHeight = 100;
  Ref<GameObject> rowTemplate;
  std::vector<int> asked;
  void Fields(FieldVisitor& v) override {
    v.Field("rows", rows);
    v.Field("rowHeight", rowHeight);
    v.Field("rowTemplate", rowTemplate);
  }
  int GetNumberOfRows(GridList&) override { return rows; }
  float GetRowHeight(GridList&, int) override { return rowHeight; }
  GameObject* GetRowView(GridList& list, int row) override {
    asked.push_back(row);
    GameObject* view = list.DequeueRow(rowTemplate.get());
    view->name = "Row " + std::to_string(row);
    return view;
  }
};
INK_REGISTER_COMPONENT(RowSource);

class UiControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Boot("UiControls"));
    Screen::SetSize(540, 960);
    h.Step();
    log = h.Find("Target")->GetComponent<PressLog>();
  }
  Vec2 CenterOf(const std::string& path) {
    return h.Find(path)->GetComponent<RectTransform>()->ScreenCenter();
  }
  void Tap(Vec2 down, Vec2 up) {
    h.TouchDown(down);
    h.Step();
    if (!(up == down))
      h.TouchMove(up);
    h.TouchUp(up);
    h.Step();
  }

  Harness h{test::FixtureOptions()};
  PressLog* log = nullptr;
};

TEST_F(UiControls, PressOnReleaseOverTheSameButtonCallsItsOperation) {
  Vec2 play = CenterOf("Canvas/Play");
  // The button is 400×200 canvas units at 0.5 pixels per unit: 200×100 pixels around its centre.
  struct Case {
    const char* what;
    Vec2 down, up;
    bool pressed;
  };
  const Case cases[] = {
      {"on the button", play, play, true},
      {"near its edge", play + Vec2{95, 45}, play + Vec2{95, 45}, true},
      {"just outside", play + Vec2{105, 0}, play + Vec2{105, 0}, false},
      {"released elsewhere", play, play + Vec2{0, 300}, false},
      {"pressed elsewhere, released on it", play + Vec2{0, 300}, play, false},
  };
  for (const Case& c : cases) {
    log->said.clear();
    Tap(c.down, c.up);
    EXPECT_EQ(log->said.size(), c.pressed ? 1u : 0u) << c.what;
  }
}

TEST_F(UiControls, TheTouchThatPressesAButtonIsStillSeenByPolling) {
  Vec2 play = CenterOf("Canvas/Play");
  h.TouchDown(play);
  h.Step();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kBegan);
  EXPECT_EQ(EventSystem::selectedName(), "Play");
  h.TouchUp(play);
  h.Step();
  ASSERT_EQ(log->said, std::vector<std::string>{"play"});
  // The press ran before any update of the frame in which the finger lifted.
  EXPECT_EQ(log->touchesSeenAtPress, 1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(UiControls, AButtonFlatInDepthStillTakesPresses) {
  // Popups are laid out with a local scale of (1.005, 1.005, 0).
  h.Find("Canvas/Play")->transform().SetLocalScale({1.005f, 1.005f, 0});
  Vec2 inside = CenterOf("Canvas/Play") + Vec2{95, 0}, outside = inside + Vec2{15, 0};
  Tap(outside, outside);
  EXPECT_TRUE(log->said.empty());
  Tap(inside, inside);
  EXPECT_EQ(log->said, std::vector<std::string>{"play"});
}

TEST_F(UiControls, ANonInteractableButtonIgnoresPressesAndIsNotSelected) {
  auto* play = h.Find("Canvas/Play")->GetComponent<Button>();
  play->interactable = false;
  Tap(CenterOf("Canvas/Play"), CenterOf("Canvas/Play"));
  EXPECT_TRUE(log->said.empty());
  EXPECT_EQ(EventSystem::selectedName(), "");
  play->interactable = true;
  Tap(CenterOf("Canvas/Play"), CenterOf("Canvas/Play"));
  EXPECT_EQ(log->said, std::vector<std::string>{"play"});
}

TEST_F(UiControls, AGraphicOnTopBlocksTheButtonUnderIt) {
  Tap(CenterOf("Canvas/Covered"), CenterOf("Canvas/Covered"));
  EXPECT_TRUE(log->said.empty());
  h.Find("Canvas/Cover")->GetComponent<Image>()->raycastTarget = false;
  Tap(CenterOf("Canvas/Covered"), CenterOf("Canvas/Covered"));
  EXPECT_EQ(log->said, std::vector<std::string>{"covered"});
}

TEST(UiHitTargets, FollowTheTreesAfterTheyChange) {
  struct Case {
    const char* what;
    std::function<void(Harness&, GameObject* cover)> change;
  };
  const Case cases[] = {
      {"the cover set inactive", [](Harness&, GameObject* cover) { cover->SetActive(false); }},
      {"the cover moved below",
       [](Harness&, GameObject* cover) { cover->transform().SetSiblingIndex(0); }},
      {"the cover moved out of the canvas",
       [](Harness&, GameObject* cover) { cover->transform().SetParent(nullptr); }},
      {"the cover destroyed", [](Harness&, GameObject* cover) { DestroyImmediate(cover); }},
      {"the cover's image destroyed",
       [](Harness& h, GameObject* cover) {
         Destroy(cover->GetComponent<Image>());
         h.Step();
       }},
      {"a group that lets presses through added",
       [](Harness&, GameObject* cover) {
         cover->AddComponent<CanvasGroup>()->blocksRaycasts = false;
       }},
  };
  for (const Case& c : cases) {
    Harness h{test::FixtureOptions()};
    ASSERT_TRUE(h.Boot("UiControls"));
    Screen::SetSize(540, 960);
    auto* log = h.Find("Target")->GetComponent<PressLog>();
    GameObject* covered = h.Find("Canvas/Covered");
    test::TapCenterOf(h, covered);
    ASSERT_TRUE(log->said.empty()) << c.what;
    c.change(h, h.Find("Canvas/Cover"));
    test::TapCenterOf(h, covered);
    EXPECT_EQ(log->said, std::vector<std::string>{"covered"}) << c.what;
  }
}

TEST_F(UiControls, ACanvasThatBlocksGameInputKeepsItsTouchesFromPolling) {
  h.Find("Canvas")->GetComponent<Canvas>()->blocksGameInput = true;
  Vec2 play = CenterOf("Canvas/Play"), bare = play + Vec2{180, 0};
  h.TouchDown(play);
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::uiTouchCount(), 1);
  // Lifting the block does not hand back a touch it took.
  h.Find("Canvas")->GetComponent<Canvas>()->blocksGameInput = false;
  h.TouchUp(play);
  h.Step();
  EXPECT_EQ(log->said, std::vector<std::string>{"play"});
  EXPECT_EQ(log->touchesSeenAtPress, 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // A touch that lands on no graphic of it is the game's.
  h.Find("Canvas")->GetComponent<Canvas>()->blocksGameInput = true;
  h.TouchDown(bare);
  h.Step();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(UiControls, AnOperationNoComponentHasIsReported) {
  auto* play = h.Find("Canvas/Play")->GetComponent<Button>();
  play->onClick[0].operation = "Shout";
  Log::Capture capture;
  play->Press();
  EXPECT_TRUE(capture.Contains("Shout"));
  EXPECT_TRUE(log->said.empty());
}

TEST_F(UiControls, GridListReusesRowsThatScrollOutOfSight) {
  GameObject* scroll = h.Find("Canvas/Scroll");
  auto* list = scroll->GetComponent<GridList>();
  auto* source = scroll->GetComponent<RowSource>();
  list->SetDataSource(source);
  list->ReloadData(1);
  // 500 units of viewport over 100-unit rows: rows 0 to 4 are in sight.
  ASSERT_EQ(list->shownRows().size(), 5u);
  EXPECT_EQ(list->shownRows().front().index, 0);
  EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 1);
  int made = list->createdRowCount();

  list->SetVerticalNormalizedPosition(0);
  h.Step();
  ASSERT_EQ(list->shownRows().size(), 5u);
  EXPECT_EQ(list->shownRows().front().index, 35);
  EXPECT_EQ(list->shownRows().back().index, 39);
  EXPECT_EQ(list->createdRowCount(), made);  // the rows that left were handed out again
  EXPECT_EQ(list->shownRows().back().view->name, "Row 39");
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0, 1e-4);

  // Halfway: 3500 units of travel, so the top row in sight is row 17 (from 1750).
  list->SetVerticalNormalizedPosition(0.5f);
  h.Step();
  EXPECT_EQ(list->shownRows().front().index, 17);
  EXPECT_EQ(list->createdRowCount(), made + 1);  // a row cut at both edges needs one more view

  // A tap on a row in sight reaches its button.
  GameObject* row = list->shownRows()[1].view.get();
  Vec2 c = row->GetComponent<RectTransform>()->ScreenCenter();
  Tap(c, c);
  EXPECT_EQ(log->said, std::vector<std::string>{"row"});
}

TEST_F(UiControls, DraggingTheListScrollsItInsteadOfPressingARow) {
  GameObject* scroll = h.Find("Canvas/Scroll");
  auto* list = scroll->GetComponent<GridList>();
  list->SetDataSource(scroll->GetComponent<RowSource>());
  list->ReloadData(1);
  h.Step();
  Vec2 start = list->shownRows()[0].view->GetComponent<RectTransform>()->ScreenCenter();
  h.TouchDown(start);
  h.Step();
  for (int i = 1; i <= 5; ++i) {
    h.TouchMove(start + Vec2{0, 20.0f * i});
    h.Step();
  }
  h.TouchUp(start + Vec2{0, 100});
  h.Step();
  EXPECT_TRUE(log->said.empty());
  EXPECT_LT(list->verticalNormalizedPosition(), 1);
}

TEST_F(UiControls, TheWheelScrollsTheListUnderThePointerByItsStepUpToItsEnds) {
  GameObject* scroll = h.Find("Canvas/Scroll");
  auto* list = scroll->GetComponent<GridList>();
  list->SetDataSource(scroll->GetComponent<RowSource>());
  list->ReloadData(1);
  h.Step();
  ASSERT_FLOAT_EQ(list->wheelStep, 100);
  Vec2 over = CenterOf("Canvas/Scroll");
  // The list travels 3500 units over 100-unit rows; each case starts where the last stopped.
  struct Case {
    float notches;
    float position;
    int firstRow;
  };
  const Case cases[] = {
      {-3, 1 - 300 / 3500.0f, 3},     // three notches towards the player go three rows down
      {1, 1 - 200 / 3500.0f, 2},      // and one away comes one back
      {-0.5f, 1 - 250 / 3500.0f, 2},  // a touchpad's half notch goes half the step
      {10, 1, 0},                     // turned past the top, the list stops at it
      {-40, 0, 35},                   // and past the bottom at the bottom
      {-1, 0, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notches);
    h.Wheel(over, c.notches);
    h.Step();
    EXPECT_NEAR(list->verticalNormalizedPosition(), c.position, 1e-4);
    ASSERT_FALSE(list->shownRows().empty());
    EXPECT_EQ(list->shownRows().front().index, c.firstRow);
  }

  // Over a button, or over nothing at all, the wheel moves no list.
  list->SetVerticalNormalizedPosition(0.5f);
  h.Step();
  for (Vec2 elsewhere : {CenterOf("Canvas/Play"), Vec2{10, 950}}) {
    h.Wheel(elsewhere, -2);
    h.Step();
    EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 0.5f);
  }
  EXPECT_TRUE(log->said.empty());
}

}  // namespace
}  // namespace ink
