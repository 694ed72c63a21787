#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/create_level.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/content/json.h"
#include "platform/content/resources.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/input/input.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "screens/manager_level.h"
#include "screens/manager_slot_level.h"
#include "screens/menu_controller.h"
#include "screens/slot_level.h"
#include "screens/text_need_translate.h"
#include "support/fixtures.h"
#include "support/taps.h"

namespace ink::test {

/// How many levels the shipped catalogue lists, so that a level added to it needs no change in
/// the menu's tests.
inline int ShippedLevelCount() {
  CreateLevel builtIn;
  auto text = Resources::ReadFile(std::filesystem::path(INK_SOURCE_DIR) /
                                  "resources/TextAsset/LevelAndroid.json");
  if (!text || !FromJsonText(*text, builtIn))
    return -1;
  return static_cast<int>(builtIn.info.size());
}

/// The game from its first scene to the menu, on a saved record, with taps on its controls.
/// `beforeBoot` installs the services of the run (recording back-ends) once the harness has
/// reset the run-wide state.
struct MenuVisit {
  explicit MenuVisit(const std::string& savedata = {}, const std::function<void()>& beforeBoot = {})
      : MenuVisit(FixtureOptions(), savedata, beforeBoot) {}
  /// With `options.dataDir` set, visits made one after the other play on the same data, as
  /// restarts of the game do.
  MenuVisit(HarnessOptions options, const std::string& savedata,
            const std::function<void()>& beforeBoot = {})
      : h(std::move(options)) {
    Screen::SetSize(540, 960);
    if (!savedata.empty())
      h.store().SetString(DataParam::SAVEDATA, savedata);
    if (beforeBoot)
      beforeBoot();
    booted = h.Boot("Loading") && Reach("Menu");
  }

  std::string scene() { return h.engine().activeScene().name(); }
  /// Runs until `name` is loaded and has run its first frame.
  bool Reach(const std::string& name) {
    if (!h.RunUntil([&] { return scene() == name; }, 600))
      return false;
    h.Step();
    return true;
  }
  MenuController* menu() { return MenuController::instance.get(); }
  SaveData& record() { return Datacontroller::instance->saveData; }
  std::string label() { return menu()->levelText->shown(); }

  /// A press and release at the middle of the object at `path`, once the layout has settled.
  void Tap(const std::string& path) {
    GameObject* go = h.Find(path);
    if (!go)
      return;
    Tap(go);
  }
  void Tap(GameObject* go) { TapCenterOf(h, go); }

  ManagerLevel* OpenGrid() {
    Tap("Canvas/Main/SelectLevel");
    return menu()->selectLevel.get();
  }

  /// The level buttons of the rows in sight, in order; world headers hold none.
  std::vector<SlotLevel*> ShownSlots() {
    std::vector<SlotLevel*> out;
    for (const auto& row : menu()->selectLevel->scroller->shownRows()) {
      auto* slots = row.view->GetComponent<ManagerSlotLevel>();
      if (!slots)
        continue;
      for (const auto& slot : slots->slotLevelView)
        out.push_back(slot.get());
    }
    return out;
  }

  Harness h;
  bool booted = false;
};

/// Which of the grid's faces a button shows (0 locked, 1 current, 2 passed), judged by its
/// picture and its shadow together; -1 when they disagree or match none.
inline int FaceShown(const SlotLevel& slot, const ManagerLevel& grid) {
  for (size_t i = 0; i < grid.sps.size() && i < grid.colors.size(); ++i) {
    bool picture = slot.container->sprite.fill == grid.sps[i].fill;
    bool shadow = slot.shadow->effectColor == grid.colors[i] && slot.colorShadow == grid.colors[i];
    if (picture && shadow)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace ink::test
