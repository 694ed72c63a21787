/*
 * Takes a decided level to its end on screen: the countdown text, the wait after the controls
 * panel's outro, and the win card. When the outro ends, `GamePlayPanel` reads the session's `win`
 * flag and, after a delay, either asks the session to replay or opens `ResultPanel` and then the
 * level's win effect. Opening the panel resets its optional parts, places the card, reports the
 * win and hands over to the session's `FirstOpenWin`. The card's buttons hold no logic of their
 * own; they forward to `GameController::instance`.
 */
#include "session/result_presentation.h"

#include "actors/protector.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/animation/state_clips.h"
#include "platform/animation/state_player.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "screens/bouder_more_game.h"
#include "screens/more_game_panel.h"
#include "screens/text_need_translate.h"
#include "session/card_placement.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "telemetry/event_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(CountTimeResult);
INK_REGISTER_COMPONENT(GamePlayPanel);
INK_REGISTER_COMPONENT(ResultPanel);

namespace {
// Room kept between the card and the screen's edge, in canvas units.
constexpr float kCardMargin = 16;
// The card's entrance where it would cover a character at its full size.
constexpr const char* kCardInCompact = "ResultInCompact";

// The scale the compact entrance leaves the card at (the last key of its scale), or 1 when the
// panel's states have none.
float CompactScale(const StatePlayer& player) {
  // The scale comes from the animation data, so the placement follows the clip when its keys
  // change. The first "Card" track that has scale keys decides, and its last key counts: keys
  // ending at 0.7 give 0.7. Just x is read, so the clip should scale the card evenly.
  auto states = StateClipSet::Load(player.states);
  const StateClip* clip = states ? states->Find(kCardInCompact) : nullptr;
  if (clip)
    for (const StateTrack& track : clip->tracks)
      if (track.target == "Card" && !track.scale.empty())
        return track.scale.back().value.x;
  return 1;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Countdown panel

void CountTimeResult::Fields(FieldVisitor& v) {
  v.Field("anim", anim);
  v.Field("timeText", timeText);
}

// The number is written before the panel becomes active, so it does not appear with the text of an
// earlier countdown.
void CountTimeResult::OpenMe() {
  if (timeText)
    timeText->text = std::to_string(DataParam::countTimeResult);
  if (anim)
    anim->Play("CountTimeResult");
  gameObject()->SetActive(true);
  if (MusicController::instance)
    MusicController::instance->SoundCountTime();
}

// Refreshes the number and replays the pulse, but neither activates the panel nor starts the
// sound; `OpenMe` has to come first.
void CountTimeResult::PlayMe() {
  if (timeText)
    timeText->text = std::to_string(DataParam::countTimeResult);
  if (anim)
    anim->Play("CountTimeResult", -1, 0);
}

void CountTimeResult::CloseMe() {
  gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Controls panel hook

bool GamePlayPanel::CallOperation(std::string_view op, const std::string& arg) {
  // Operations are found by their text, so a renamed method must keep the string that its callers
  // use. The table is static and is built once, on the first call.
  static const OperationTable<GamePlayPanel> table{{"EventEndOn", &GamePlayPanel::EventEndOn},
                                                   {"EventEndOff", &GamePlayPanel::EventEndOff}};
  return table.Call(*this, op, arg);
}

void GamePlayPanel::EventEndOn() {
  if (GameController::instance)
    GameController::instance->ChangeStageBegin();
}

void GamePlayPanel::EventEndOff() {
  GameController* session = GameController::instance.get();
  if (!session)
    return;
  // The branch is chosen when the outro ends, not after the delay: a change of `win` during the
  // 0.8 seconds no longer switches between replay and popup.
  if (session->win)
    StartRoutine(delayShowWin());
  else
    StartRoutine(delayShowLose());
}

Routine GamePlayPanel::delayShowLose() {
  co_await WaitForSeconds{kResultDelay};
  // The session is looked up after the wait because it may have gone in the meantime; a pointer
  // taken before the wait could dangle.
  if (GameController::instance)
    GameController::instance->ReplayFunc();
}

Routine GamePlayPanel::delayShowWin() {
  co_await WaitForSeconds{kResultDelay};
  GameController* session = GameController::instance.get();
  if (!session)
    co_return;
  if (session->resultPanel)
    session->resultPanel->OpenMe();
  if (session->levelController && session->levelController->effectWin)
    session->levelController->effectWin->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Result popup

void ResultPanel::Fields(FieldVisitor& v) {
  PopUpProperties::Fields(v);
  v.Field("btnNext", btnNext);
  v.Field("btnSkip", btnSkip);
  v.Field("moreGamePanel", moreGamePanel);
  v.Field("moreGameObj", moreGameObj);
  v.Field("iqText", iqText);
  v.Field("titleText", titleText);
  v.Field("card", card);
  v.Field("celebration", celebration);
}

bool ResultPanel::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<ResultPanel> table{{"BtnNext", &ResultPanel::BtnNext},
                                                 {"BtnReplay", &ResultPanel::BtnReplay},
                                                 {"BtnSelectLevel", &ResultPanel::BtnSelectLevel},
                                                 {"BtnSkip", &ResultPanel::BtnSkip},
                                                 {"LoadMoreGame", &ResultPanel::LoadMoreGame}};
  // The panel's own operations are tried first; a name the table does not handle goes on to the
  // base popup.
  return table.Call(*this, op, arg) || PopUpProperties::CallOperation(op, arg);
}

void ResultPanel::OpenMe() {
  // Both promotion parts start hidden, since the panel may still show them from an earlier win.
  // The last level opens `moreGamePanel` again further down.
  if (moreGameObj)
    moreGameObj->gameObject()->SetActive(false);
  if (moreGamePanel)
    moreGamePanel->Close();
  PopUpProperties::OpenMe();
  PlaceCard();
  // The three references are taken together on the first opening that finds a session. While there
  // is none, the lookup is repeated at the next opening.
  if (!gameController) {
    gameController = GameController::instance;
    dataController = Datacontroller::instance;
    musicController = MusicController::instance;
  }
  // A won level offers next instead of skip; both states are set on each opening, whatever the
  // template or an earlier use left.
  if (btnNext)
    btnNext->SetActive(true);
  if (btnSkip)
    btnSkip->SetActive(false);
  if (musicController)
    musicController->PlaySoundWinPopUp(true);
  SaveData* save = Datacontroller::Record();
  // `currentLevel` counts from 0 and the events and catalogue size from 1: in a catalogue of 50, a
  // stored 49 becomes 50 and is the last level. Without a save the win counts as level 1.
  int levelNumber = save ? save->currentLevel + 1 : 1;
  if (levelNumber == DataParam::CatalogueSize() && moreGamePanel)
    moreGamePanel->Open();
  if (titleText)
    titleText->SetTerm(levelNumber == DataParam::CatalogueSize() ? "all done" : "well done");
  // Set in both directions, so a celebration left on by the last level goes off when an earlier
  // level is won again.
  if (celebration)
    celebration->SetActive(levelNumber == DataParam::CatalogueSize());
  EventController::WIN_LEVEL_EVENT(levelNumber);
  if (gameController)
    gameController->FirstOpenWin();
  LogError("IQ {}", DataParam::IQ);
  if (iqText)
    iqText->SetTermAndReplace("iq", std::to_string(DataParam::IQ));
}

// Gathers the level's existing protectors, turns them into spans relative to the panel and lets
// `CardPlaceClearOf` choose a height. Only the card's y changes. Without a card, a panel rectangle
// or a loaded level the card stays where it is.
void ResultPanel::PlaceCard() {
  GameController* session = GameController::instance.get();
  auto* panel = gameObject()->GetComponent<RectTransform>();
  if (!card || !panel || !session || !session->levelController)
    return;
  std::vector<GameObject*> characters;
  for (const Ref<Protector>& p : session->levelController->protectors)
    if (p)
      characters.push_back(p->gameObject());
  std::vector<Vec2> spans = CharacterSpans(characters, *panel);
  auto* entrance = gameObject()->GetComponent<StatePlayer>();
  // A compact scale of 1 means that the compact card is no smaller than the full one.
  float compact = entrance ? CompactScale(*entrance) : 1;
  CardPlace place = CardPlaceClearOf(spans, card->size().y, panel->size().y, kCardMargin, compact);
  card->SetAnchoredPosition({card->anchoredPosition().x, place.height});
  if (place.compact)
    entrance->Play(kCardInCompact);
}

void ResultPanel::LoadMoreGame() {
  LoadMoreGameTile(moreGameObj ? moreGameObj->gameObject() : nullptr);
}

// The buttons use the static instance, not the cached `gameController`, so they do not depend on
// `OpenMe` having run.
void ResultPanel::BtnNext() {
  if (GameController::instance)
    GameController::instance->BtnNext();
}
void ResultPanel::BtnReplay() {
  if (GameController::instance)
    GameController::instance->BtnReplay();
}
void ResultPanel::BtnSelectLevel() {
  if (GameController::instance)
    GameController::instance->SelectLvFunc();
}
void ResultPanel::BtnSkip(const std::string& name) {
  if (GameController::instance)
    GameController::instance->BtnSkip(name);
}

}  // namespace ink
