#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "screens/ui_properties.h"

namespace ink {

class Datacontroller;
class GameObject;
class MusicController;
class Text;
class TextNeedTranslate;

/// The controller of the "Menu" scene: the run's bookkeeping on the first menu start, the level
/// label, the level grid, and the menu's buttons.
class MenuController : public UIProperties {
  INK_COMPONENT(MenuController)
 public:
  /// The live menu controller.
  static Ref<MenuController> instance;
  /// The menu's loading screen (targeting "GamePlay"), inactive until a level starts.
  Ref<GameObject> loadingPanel;
  /// Set by the play scene's level-selection command: the menu opens its level grid on arrival.
  static bool showSelectLevel;
  Ref<Datacontroller> _datacontrol;
  Ref<MusicController> _musicControl;
  Ref<GameObject> btnRemoveAds;
  /// The cross-promotion tile.
  Ref<GameObject> moreGameObj;
  /// The level label ("Level 3/12").
  Ref<TextNeedTranslate> levelText;
  /// The stars won over the catalogue's levels, beside a star on the level-grid button.
  Ref<Text> starTotal;
  /// The run's bookkeeping has been done.
  static bool checkSession;
  /// Taps on the hidden unlock-all button during this menu visit.
  int32_t countHack = 0;
  /// The card that PLAY shows once every level is done, before the game starts again at the
  /// first level.
  Ref<GameObject> allDoneCard;

  /// Taps on the hidden button that unlock every level.
  static constexpr int32_t kHackTaps = 10;
  /// Real seconds the every-level-done card stays before the first level loads.
  static constexpr float kAllDoneSeconds = 1.6f;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  /// Escape: closes the popup in front, else asks before the game ends.
  void GoBack();

  void SetLevelText();
  void SetStarTotal();
  /// The zero-based level that the label names and PLAY starts.
  int32_t LabelledLevel() const;
  /// Opens the level grid when the play scene asked for it.
  void ShowSelectLevelPanel();
  /// Hides the banner and the remove-ads buttons once ads are removed, else shows the banner.
  void DisplayBtnRemoveAds();
  /// Starts the labelled level; once every level is done, shows the every-level-done card and
  /// then starts again at the first.
  void BtnTaptoplay();
  void BtnSelectLevel();
  void BtnSetting();
  void BtnRemoveAds();
  void BtnHack();
  /// Fills or hides the cross-promotion tile.
  void LoadMoreGame();
  /// Starts the level to play: activates the loading screen in front of everything.
  void ShowLoadingPanel();

 private:
  /// The run's bookkeeping: run counter, highest level within the catalogue, level to play.
  void CheckSession();
  void ClickSound();
  Routine StartAgainAtTheFirstLevel();
  bool startingAgain_ = false;
};

}  // namespace ink
