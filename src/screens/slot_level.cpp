/*
 * Fills one cell of the level grid and turns a tap on it into a level start. `SetData` parses the
 * cell's item, compares it with the highest unlocked level in the saved record and sets number,
 * lock, stars and colours from that. `BtnSelectLevel` later relies on the index and lock state
 * left there. Indices count from zero, while the label and the star lookup count from one.
 */
#include "screens/slot_level.h"

#include <charconv>

#include "audio/music_controller.h"
#include "data/datacontroller.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/ui/ui_controls.h"
#include "screens/manager_level.h"
#include "screens/menu_controller.h"
#include "screens/star_row.h"

namespace ink {

INK_REGISTER_COMPONENT(SlotLevel);

void SlotLevel::Fields(FieldVisitor& v) {
  v.Field("container", container);
  v.Field("text", text);
  v.Field("lockLevel", lockLevel);
  v.Field("shadow", shadow);
  v.Field("colorShadow", colorShadow);
  v.Field("stars", stars);
  v.Field("indexLevel", indexLevel);
}

bool SlotLevel::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<SlotLevel> table{{"BtnSelectLevel", &SlotLevel::BtnSelectLevel}};
  return table.Call(*this, op, arg);
}

// With `highest` 4, level 3 is passed, 4 is current and 5 is locked. The enum's value serves as an
// index into the sprites and colours given to `SetData`, so its order must match theirs.
SlotLevel::Face SlotLevel::FaceFor(int level, int highest) {
  if (level == highest)
    return Face::kCurrent;
  return level < highest ? Face::kPassed : Face::kLocked;
}

namespace {
// Asks the grid first, so that a slot reads the same record as the grid it belongs to. The result
// can be null.
Datacontroller* SlotLevelRecordOwner() {
  ManagerLevel* grid = ManagerLevel::selectLv.get();
  return grid ? grid->RecordOwner() : Datacontroller::instance.get();
}
}  // namespace

void SlotLevel::SetData(const std::string* item, const std::vector<Sprite>& sps,
                        const std::vector<Color>& colors) {
  int level = 0;
  if (item) {
    auto [end, ec] = std::from_chars(item->data(), item->data() + item->size(), level);
    // The whole text must be a number: "12" passes, while "12a" and an empty text are refused. A
    // refused item is then treated like an empty place.
    if (ec != std::errc() || end != item->data() + item->size()) {
      LogError("SlotLevel: the grid item '{}' is not a level index", *item);
      item = nullptr;
    }
  }
  if (container)
    container->gameObject()->SetActive(item != nullptr);
  if (!item)
    return;
  if (text)
    text->text = std::to_string(level + 1);
  indexLevel = level;

  Datacontroller* data = SlotLevelRecordOwner();
  if (!data)
    LogError("SlotLevel: no persistence controller; level {} is shown as the first", level + 1);
  // Without a record only level 0 counts as unlocked, so it appears as current and higher ones as
  // locked.
  int highest = data ? data->saveData.hightestLevel : 0;
  if (lockLevel)
    lockLevel->SetActive(level > highest);
  if (stars) {
    stars->gameObject()->SetActive(level <= highest);
    // Item "6" is labelled 7 and asks for the best result of level 7.
    stars->Show(data ? data->stars.Best(level + 1) : 0);
  }

  auto face = static_cast<size_t>(FaceFor(level, highest));
  if (container && face < sps.size())
    container->sprite = sps[face];
  if (face < colors.size())
    colorShadow = colors[face];
  if (shadow)
    shadow->effectColor = colorShadow;
}

void SlotLevel::BtnSelectLevel() {
  if (MusicController::instance)
    MusicController::instance->SoundClickButton();
  // The lock object's own state decides, as `SetData` last set it; the record is not consulted
  // again.
  if (lockLevel && lockLevel->activeSelf())
    return;
  // The index goes into the record before the loading panel is shown, so the choice is already in
  // place when loading begins.
  if (Datacontroller* data = SlotLevelRecordOwner())
    data->saveData.currentLevel = indexLevel;
  if (MenuController::instance)
    MenuController::instance->ShowLoadingPanel();
  else
    LogError("SlotLevel: no menu to start level {} from", indexLevel + 1);
}

}  // namespace ink
