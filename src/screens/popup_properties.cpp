/*
 * Treats popups as ordinary scene objects shown by activation, and finds the one in front without
 * keeping a stack. OnEnable stamps a popup from a shared counter, and Top searches the engine's
 * objects for the highest stamp. SetRect handles the layout and refreshes the links to the shared
 * controllers. The warning and quit popups build on this with a click sound and the exit from the
 * game.
 */
#include "screens/popup_properties.h"

#include "audio/music_controller.h"
#include "data/datacontroller.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"

namespace ink {

INK_REGISTER_COMPONENT(PopUpProperties);
INK_REGISTER_COMPONENT(WarningInterNetPanel);
INK_REGISTER_COMPONENT(QuitPopUp);

namespace {
// Popups are shown by activating their objects, in any order and from anywhere; the one shown
// last is drawn in front and is the one a back key closes.
uint64_t shown_counter = 0;
INK_RUN_STATE_RESET([] { shown_counter = 0; });
}  // namespace

void PopUpProperties::Fields(FieldVisitor& v) {
  v.Field("scale", scale);
  v.Field("rect", rect);
  v.Field("dataController", dataController);
  v.Field("musicController", musicController);
}

bool PopUpProperties::CallOperation(std::string_view op, const std::string& arg) {
  // The cast picks the OpenMe without parameters, as the bare name is ambiguous among the
  // overloads. OpenMe and CloseMe are virtual, so calls through these pointers still reach a
  // derived popup's override.
  static const OperationTable<PopUpProperties> table{
      {"OpenMe", static_cast<void (PopUpProperties::*)()>(&PopUpProperties::OpenMe)},
      {"CloseMe", &PopUpProperties::CloseMe},
      {"EndEvent", &PopUpProperties::EndEvent}};
  return table.Call(*this, op, arg);
}

void PopUpProperties::OnEnable() {
  // The first popup shown gets 1, and reopening one gives it a new, higher number that brings it
  // back to the front.
  shownOrder_ = ++shown_counter;
}

void PopUpProperties::SetRect(bool setRect) {
  if (setRect && rect) {
    // Depth scale stays 1: a zero would make the popup's transform impossible to invert, and
    // hit testing of its buttons needs that inverse.
    rect->transform().SetLocalScale({scale.x, scale.y, 1});
    // Zero offsets with corner-to-corner anchors match the parent's size. The default scale of
    // 1.005 then overlaps it slightly: a 1000-unit width becomes 1005, 2.5 past each side of the
    // centred pivot.
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->transform().SetLocalPosition({0, 0, 0});
  }
  // The links are refreshed even when setRect is false.
  dataController = Datacontroller::instance;
  musicController = MusicController::instance;
}

void PopUpProperties::OpenMe() {
  gameObject()->SetActive(true);
}
void PopUpProperties::OpenMe(const std::string&) {
  OpenMe();
}
void PopUpProperties::OpenMe(int) {
  OpenMe();
}
void PopUpProperties::EndEvent() {
  CloseMe();
}
void PopUpProperties::CloseMe() {
  gameObject()->SetActive(false);
}
bool PopUpProperties::IsShown() const {
  return gameObject()->activeInHierarchy();
}

PopUpProperties* PopUpProperties::Top() {
  PopUpProperties* top = nullptr;
  Engine* engine = Engine::Current();
  if (!engine)
    return nullptr;
  // Looking through the live objects means no list has to be updated when a popup goes away. With
  // stamps 3, 7 and 5 showing, 7 wins; hidden objects and disabled components are passed over.
  for (const auto& go : engine->objects()) {
    if (!go || !go->activeInHierarchy())
      continue;
    for (PopUpProperties* popup : go->GetComponents<PopUpProperties>())
      if (popup->enabled() && (!top || popup->shownOrder_ > top->shownOrder_))
        top = popup;
  }
  return top;
}

void WarningInterNetPanel::CloseMe() {
  PopUpProperties::CloseMe();
  // Uses the shared instance, so the click does not depend on SetRect having linked
  // musicController.
  if (MusicController::instance)
    MusicController::instance->SoundClickButton();
}

}  // namespace ink

namespace ink {

bool QuitPopUp::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<QuitPopUp> table{{"ConfirmQuit", &QuitPopUp::ConfirmQuit}};
  // Names missing from this table go on to the base table, which keeps OpenMe and CloseMe callable
  // here.
  return table.Call(*this, op, arg) || PopUpProperties::CallOperation(op, arg);
}

void QuitPopUp::ConfirmQuit() {
  if (musicController)
    musicController->SoundClickButton();
  Application::Quit();
}

}  // namespace ink
