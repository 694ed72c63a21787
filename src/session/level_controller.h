#pragma once

#include <string>
#include <vector>

#include "data/ink_stars.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "session/object_controller.h"

namespace ink {

class Protector;
class ObjectFollowPath;

/// The root of one level: its settings, its actors, protectors and path followers, and the
/// goal counters the actors count down. Drives the actors at level start, at the release after
/// the first stroke, and when the level is decided.
class LevelController : public Component {
  INK_COMPONENT(LevelController)
 public:
  enum class TYPE : int32_t { DRAWOBJKILL = 0, DRAWOBJNOTKILL = 1 };
  enum class TYPETIME : int32_t { ENDTIMEKILL = 0, ENDTIMEWIN = 1 };

  int indexSoundFinishToLose = -1;
  int indexSoundFinishToLose2 = -1;
  int indexSoundFinishToWin = -1;
  int indexSoundLoseBonus = -1;
  int specialLevel = 0;
  /// Countdown length in whole seconds; the session plays one shorter than
  /// `kShortestCountdown` as that, since it would never reach its end.
  int timeCountResult = 3;
  static constexpr int kShortestCountdown = 1;
  std::string desText;
  /// Ink bounds of the stars of a win (world units of line in the attempt); the authoring step
  /// derives them from the first hint path where the author set none.
  float inkForThreeStars = 0;
  float inkForTwoStars = 0;
  Ref<GameObject> loseObj;
  Ref<GameObject> winObj;
  Ref<GameObject> effectLose;
  Ref<GameObject> effectWin;
  int countEnemy = 0;
  int coutCouple = 0;
  int countBreak = 0;
  TYPE type = TYPE::DRAWOBJKILL;
  TYPETIME typeTime = TYPETIME::ENDTIMEKILL;
  std::vector<Ref<ObjectController>> objControllers;
  std::vector<Ref<Protector>> protectors;
  std::vector<Ref<ObjectFollowPath>> objectFollowPaths;
  Ref<GameObject> allObject;
  Ref<GameObject> allProtector;
  Ref<GameObject> allObjectFollowPath;
  Ref<GameObject> allHint;
  std::vector<Ref<GameObject>> disableWhenLose;
  std::vector<Ref<GameObject>> disableWhenWin;

  void Fields(FieldVisitor& v) override;

  /// Every actor, protector and follower to its waiting state; hints and result objects hidden.
  void OnStart();
  /// Arms every actor, releases every protector, starts every follower.
  void ActiveAllObject();
  /// Stops the followers, tells the protectors, plays result animations, hides listed objects.
  void OnWaitResult(bool win, bool loseByDraw);
  void DisableAllObjWhenWhin();
  StarBounds starBounds() const { return {inkForThreeStars, inkForTwoStars}; }
  /// Authoring step: fills the lists and goal counters from the containers.
  void Load();

 private:
  /// Star bounds from the length of the first hint path (see `BoundsForHintLength`).
  void DeriveStarBounds();
};

}  // namespace ink
