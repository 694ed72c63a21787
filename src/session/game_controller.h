#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "screens/ui_properties.h"

namespace ink {

class Datacontroller;
class MusicController;
class LevelController;
class DrawingManager;
class Button;
class Image;
class Text;
class SkeletonPlayer;
class StatePlayer;
class TextNeedTranslate;
class ResultPanel;
class CountTimeResult;
class HandTut;
class WorldBanner;

/// The controller of the "GamePlay" scene: loads the level the saved record names, gates
/// drawing, runs the countdown after the first stroke, decides the level once, and carries out
/// the player's in-level commands.
class GameController : public UIProperties {
  INK_COMPONENT(GameController)
 public:
  enum class STATE : int32_t { BEGIN = 0, PLAY = 1, RESULT = 2 };

  /// The controller of the current "GamePlay" scene.
  static Ref<GameController> instance;
  /// Raised by every ordinary level start, back to 0 at 2.
  static int countShowHelp;

  STATE state = STATE::BEGIN;
  Ref<Datacontroller> dataController;
  Ref<LevelController> levelController;
  Ref<MusicController> musicController;
  Ref<DrawingManager> drawingManager;
  Ref<GameObject> loadingPanel;
  Ref<GameObject> hintPanel;
  Ref<GameObject> hintHand;
  Ref<GameObject> maskBtn;
  Ref<Button> btnHint, btnSkip, btnHome, btnSelectLevel, btnRemoveAds, btnReset;
  Ref<TextNeedTranslate> levelText, desText;
  Ref<ResultPanel> resultPanel;
  /// Announces a world on the first start of its first level.
  Ref<WorldBanner> worldBanner;
  Ref<GameObject> btnHelp;
  std::vector<Ref<Image>> imageAn;
  std::vector<Ref<Text>> textAn;
  std::vector<Ref<SkeletonPlayer>> skeAn;
  Ref<CountTimeResult> countTimeResult;
  Ref<StatePlayer> GamePlayPanel;
  bool win = false;
  /// The decided level was lost because the player's own line killed a protector.
  bool lostByDraw = false;
  /// The decided level was lost because its countdown ended with the goal not met: nothing hit
  /// a protector.
  bool lostByCountdown = false;
  /// Ink of this attempt's lines in world units, and the stars the win earned with it; both
  /// are set when the level is won.
  float inkUsed = 0;
  int32_t starsEarned = 0;
  Ref<HandTut> handTut;
  Color colorAn{0, 0, 0, 0};
  Vec2 maskPos;
  Ref<GameObject> level;
  bool acitveAll = false;
  bool lockDrawBecauseSpecialLevel = false;
  float timeTemp = 1;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  bool CheckPanelActive();
  void AnUI();
  void Loadlevel();
  void ChangeStageBegin();
  void EndDrawFunc();
  void CountTimeResultFunc();
  void WinFunc();
  void LoseFunc(bool loseByDraw, bool byCountdown = false);
  void FirstOpenWin();
  void Vibrate();

  // Commands of the scene's controls and the result popup.
  void ReplayFunc();
  void BtnReplay();
  void BtnNext();
  void BtnHint();
  void EventHint();
  void SelectLvFunc();
  void BtnBackSelectLV();
  void BtnHome();
  void BtnSkip(const std::string& name);
  void EventSkipLevel();
  void BtnHelp();
  void BtnRemoveAds();
  /// Escape: closes the popup in front, else leaves the level for the menu.
  void GoBack();

 private:
  bool LoadingShown() const;
  /// Ignored while loading or without a level.
  bool GuardL() const;
  /// Ignored while loading, outside PLAY, or without a level.
  bool GuardP() const;
  void SetControlsInteractable(bool reset, bool selectLevel, bool home, bool skip, bool hint);
  /// Through the loading screen to the menu, which opens its level grid when `openGrid`.
  void LeaveForMenu(bool openGrid, const char* analyticsValue);
  /// The length of line drawn since the level started.
  float InkDrawn() const;
  /// Rates the won attempt's ink and keeps the stars when they beat the level's best.
  void AwardStars(int32_t levelIndex);

  float inkAtStart_ = 0;
};

}  // namespace ink
