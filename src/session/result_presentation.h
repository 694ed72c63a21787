#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "screens/popup_properties.h"

namespace ink {

class BouderMoreGame;
class MoreGamePanel;
class RectTransform;
class StatePlayer;
class TermBinding;
class Text;
class TextNeedTranslate;
class GameController;

/// The countdown panel: shows the seconds left after the stroke and pulses at every tick.
class CountTimeResult : public Component {
  INK_COMPONENT(CountTimeResult)
 public:
  Ref<StatePlayer> anim;
  Ref<Text> timeText;

  void Fields(FieldVisitor& v) override;
  void OpenMe();
  void PlayMe();
  void CloseMe();
};

/// Turns the ends of the controls panel's intro and outro into session steps, and after a
/// decided level waits briefly before the replay (loss) or the result popup (win).
class GamePlayPanel : public Component {
  INK_COMPONENT(GamePlayPanel)
 public:
  static constexpr float kResultDelay = 0.8f;

  bool CallOperation(std::string_view op, const std::string& arg) override;
  void EventEndOn();
  void EventEndOff();

 private:
  Routine delayShowLose();
  Routine delayShowWin();
};

/// The popup shown after a won level: next, replay, level selection, and the score.
class ResultPanel : public PopUpProperties {
  INK_COMPONENT(ResultPanel)
 public:
  Ref<GameObject> btnNext;
  Ref<GameObject> btnSkip;
  /// The row of promoted games, opened after the last level is won.
  Ref<MoreGamePanel> moreGamePanel;
  /// The cross-promotion tile.
  Ref<BouderMoreGame> moreGameObj;
  Ref<TextNeedTranslate> iqText;
  /// The card's title: "well done", or "all done" once the last level of the catalogue is won
  /// (next then starts again at the first).
  Ref<TermBinding> titleText;
  /// The card itself: it pops in where it leaves the characters in sight.
  Ref<RectTransform> card;
  /// The show played over the card once the last level of the catalogue is won.
  Ref<GameObject> celebration;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;
  void OpenMe() override;
  /// Fills or hides the cross-promotion tile; the template calls it when the card has appeared.
  void LoadMoreGame();
  void BtnNext();
  void BtnReplay();
  void BtnSelectLevel();
  void BtnSkip(const std::string& name);

 private:
  /// Moves the card up or down, away from the characters' reaction.
  void PlaceCard();

  Ref<GameController> gameController;
};

}  // namespace ink
