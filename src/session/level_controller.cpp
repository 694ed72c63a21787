/*
 * Keeps one level's lists of actors, protectors and followers and passes each phase of play on to
 * them. Load fills those lists and the goal counters from the container objects, and the other
 * methods walk the lists rather than the containers, so a child added later stays unknown until
 * Load runs again. At play time OnStart prepares the members, ActiveAllObject sets them going, and
 * OnWaitResult stops the followers and shows the outcome. List entries are references that may be
 * empty, hence the check before each use.
 */
#include "session/level_controller.h"

#include "actors/breakables.h"
#include "actors/object_follow_path.h"
#include "actors/protector.h"
#include "drawing/draw_obj.h"
#include "platform/core/component_registry.h"
#include "platform/physics/physics.h"

namespace ink {

INK_REGISTER_COMPONENT(LevelController);

namespace {
// Each name sits at the index of its enumerator's value, as DRAWOBJNOTKILL is 1 in the enum and
// second here; reordering one side means reordering the other.
constexpr const char* kTypeNames[] = {"DRAWOBJKILL", "DRAWOBJNOTKILL"};
constexpr const char* kTypeTimeNames[] = {"ENDTIMEKILL", "ENDTIMEWIN"};
}  // namespace

void LevelController::Fields(FieldVisitor& v) {
  v.Field("indexSoundFinishToLose", indexSoundFinishToLose);
  v.Field("indexSoundFinishToLose2", indexSoundFinishToLose2);
  v.Field("indexSoundFinishToWin", indexSoundFinishToWin);
  v.Field("indexSoundLoseBonus", indexSoundLoseBonus);
  v.Field("specialLevel", specialLevel);
  v.Field("timeCountResult", timeCountResult);
  v.Field("desText", desText);
  v.Field("inkForThreeStars", inkForThreeStars);
  v.Field("inkForTwoStars", inkForTwoStars);
  v.Field("loseObj", loseObj);
  v.Field("winObj", winObj);
  v.Field("effectLose", effectLose);
  v.Field("effectWin", effectWin);
  v.Field("countEnemy", countEnemy);
  v.Field("coutCouple", coutCouple);
  v.Field("countBreak", countBreak);
  v.Field("type", type, kTypeNames);
  v.Field("typeTime", typeTime, kTypeTimeNames);
  v.Field("objControllers", objControllers);
  v.Field("protectors", protectors);
  v.Field("objectFollowPaths", objectFollowPaths);
  v.Field("allObject", allObject);
  v.Field("allProtector", allProtector);
  v.Field("allObjectFollowPath", allObjectFollowPath);
  v.Field("allHint", allHint);
  v.Field("disableWhenLose", disableWhenLose);
  v.Field("disableWhenWin", disableWhenWin);
}

}  // namespace ink

namespace ink {

void LevelController::OnStart() {
  for (auto& actor : objControllers)
    if (actor)
      actor->OnStart();
  for (auto& protector : protectors)
    if (protector)
      protector->OnStart();
  for (auto& follower : objectFollowPaths)
    if (follower)
      follower->OnStart();
  if (allHint) {
    // Hiding the parent leaves the children's own active flags alone, so the markers are switched
    // off separately and stay hidden when the hint is shown later.
    allHint->SetActive(false);
    // The first path's numbered markers stay hidden; the hand still follows their positions.
    if (Transform* first = allHint->transform().GetChild(0))
      for (Transform* marker : first->children())
        marker->gameObject()->SetActive(false);
  }
  for (auto* shown : {&winObj, &loseObj, &effectWin, &effectLose})
    if (*shown)
      (*shown)->SetActive(false);
}

void LevelController::ActiveAllObject() {
  // The loops run over copies of the lists, so an actor that changes a list while being activated
  // can't invalidate the iteration.
  for (auto& actor : std::vector(objControllers))
    if (actor)
      actor->ActiveMe();
  for (auto& protector : std::vector(protectors))
    if (protector)
      protector->ActiveMe();
  for (auto& follower : std::vector(objectFollowPaths))
    if (follower)
      follower->Active();
}

void LevelController::OnWaitResult(bool win, bool loseByDraw) {
  for (auto& follower : objectFollowPaths) {
    if (!follower)
      continue;
    // The flag is cleared even for a follower that carries no actor. Where there is a body,
    // freezing all its constraints also keeps physics from moving or turning it; actors without a
    // follower are not frozen here.
    follower->canActive = false;
    ObjectController* actor = follower->objectController.get();
    if (actor && actor->rid)
      actor->rid->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  }
  // Again a copy, since a protector's reaction to the result may alter the list.
  for (auto& protector : std::vector(protectors))
    if (protector)
      protector->OnWaitResult(win, loseByDraw);
  if (win) {
    for (auto& actor : objControllers)
      if (actor)
        actor->PlayAnim(0, actor->nameWin, actor->loopWin);
    // A win ends here, so the objects listed in disableWhenLose keep their state.
    DisableAllObjWhenWhin();
    return;
  }
  for (auto& actor : objControllers) {
    if (!actor)
      continue;
    // Such an actor keeps its current animation when the player's line caused the loss, but still
    // plays the lose animation for other losses.
    if (loseByDraw && actor->notPlayAnimLoseIfProtectKilledByDraw)
      continue;
    actor->PlayAnim(0, actor->nameLose, actor->loopLose);
  }
  for (auto& go : disableWhenLose)
    if (go)
      go->SetActive(false);
}

void LevelController::DisableAllObjWhenWhin() {
  for (auto& go : disableWhenWin)
    if (go)
      go->SetActive(false);
}

// Measures the first child of allHint as a line and turns its length into the two ink bounds.
// Without a hint container, a child or a DrawObj on it, the bounds keep their values.
void LevelController::DeriveStarBounds() {
  Transform* first = allHint ? allHint->transform().GetChild(0) : nullptr;
  DrawObj* hint = first ? first->gameObject()->GetComponent<DrawObj>() : nullptr;
  if (!hint)
    return;
  float length = 0;
  // Sums the segments in the plane, ignoring z: points (0,0), (3,4), (3,6) give 5 + 2 = 7.
  // Starting at 1 makes an empty or single-point list give 0.
  for (size_t i = 1; i < hint->pointsList.size(); ++i)
    length += (hint->pointsList[i] - hint->pointsList[i - 1]).xy().Length();
  StarBounds bounds = BoundsForHintLength(length);
  inkForThreeStars = bounds.threeStarInk;
  inkForTwoStars = bounds.twoStarInk;
}

void LevelController::Load() {
  // Counters and lists are reset before they are filled, so repeated loading doesn't count an
  // actor twice. Only direct children of each container are considered.
  countEnemy = coutCouple = countBreak = 0;
  objControllers.clear();
  // Hints load first because DeriveStarBounds, at the end, reads the first hint's points.
  if (allHint)
    for (Transform* child : allHint->transform().children())
      if (auto* hint = child->gameObject()->GetComponent<DrawObj>())
        hint->Load();
  if (allObject) {
    for (Transform* child : allObject->transform().children()) {
      auto* actor = child->gameObject()->GetComponent<ObjectController>();
      if (!actor)
        continue;
      using T = ObjectController::TYPE;
      if (actor->type == T::ENEMY)
        ++countEnemy;
      if (actor->type == T::COUPLE)
        ++coutCouple;
      // This test goes by class, not by the type field, so a breakable is counted here whatever
      // its type says; one marked notwin is left out of the goal but still joins the actor list.
      if (auto* breakable = dynamic_cast<BreakObj*>(actor); breakable && !breakable->notwin)
        ++countBreak;
      objControllers.emplace_back(actor);
    }
  }
  protectors.clear();
  if (allProtector)
    for (Transform* child : allProtector->transform().children())
      if (auto* p = child->gameObject()->GetComponent<Protector>())
        protectors.emplace_back(p);
  objectFollowPaths.clear();
  if (allObjectFollowPath) {
    for (Transform* child : allObjectFollowPath->transform().children()) {
      auto* follower = child->gameObject()->GetComponent<ObjectFollowPath>();
      if (!follower)
        continue;
      follower->Load();
      objectFollowPaths.emplace_back(follower);
    }
  }
  // Bounds set by the author win; deriving happens just when there are none.
  if (!starBounds().Authored())
    DeriveStarBounds();
  for (auto* shown : {&winObj, &loseObj, &effectWin, &effectLose})
    if (*shown)
      (*shown)->SetActive(false);
}

}  // namespace ink
