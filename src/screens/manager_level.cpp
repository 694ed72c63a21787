#include "screens/manager_level.h"

#include <cmath>

#include "audio/music_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "screens/manager_slot_level.h"
#include "screens/menu_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(ManagerLevel);

Ref<ManagerLevel> ManagerLevel::selectLv;
INK_RUN_STATE_RESET([] { ManagerLevel::selectLv.Reset(); });

namespace {
// Positions this close to an end of the list are taken as that end, so that the grid never
// opens a sliver away from its first or last row.
constexpr float kSnapToTop = 0.93f;
constexpr float kSnapToBottom = 0.05f;
}  // namespace

void ManagerLevel::Fields(FieldVisitor& v) {
  PopUpProperties::Fields(v);
  v.Field("_data", _data);
  v.Field("scroller", scroller);
  v.Field("rowTemplate", rowTemplate);
  v.Field("numberOfCellsPerRow", numberOfCellsPerRow);
  v.Field("sizeSlots", sizeSlots);
  v.Field("btnRemoveAds", btnRemoveAds);
  v.Field("sps", sps);
  v.Field("colors", colors);
}

bool ManagerLevel::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<ManagerLevel> table{{"BtnBack", &ManagerLevel::BtnBack},
                                                  {"BtnRemoveAds", &ManagerLevel::BtnRemoveAds}};
  return table.Call(*this, op, arg) || PopUpProperties::CallOperation(op, arg);
}

std::string ManagerLevel::CellName(int row, int cellsPerRow) {
  int first = cellsPerRow * row;
  return "Cell " + std::to_string(first) + " to " + std::to_string(first + cellsPerRow - 1);
}

float ManagerLevel::SnapToEnds(float position) {
  if (position >= kSnapToTop)
    return 1;
  if (position < kSnapToBottom)
    return 0;
  return position;
}

void ManagerLevel::Start() {
  selectLv = this;
  if (!scroller) {
    LogError("ManagerLevel on '{}': no grid list to show the levels in", name());
    return;
  }
  scroller->SetDataSource(this);

  int levels = DataParam::CatalogueSize();
  _data.clear();
  for (int i = 0; i < levels; ++i)
    _data.push_back(std::to_string(i));
  scroller->ReloadData(1);

  if (levels == 0)
    return;
  Datacontroller* data = RecordOwner();
  int highest = data ? data->saveData.hightestLevel : 0;
  float p = 1 - static_cast<float>(highest) / static_cast<float>(levels);
  scroller->SetVerticalNormalizedPosition(p);
  float shown = scroller->verticalNormalizedPosition();
  float snapped = SnapToEnds(shown);
  if (snapped != shown)
    scroller->SetVerticalNormalizedPosition(snapped);
}

int ManagerLevel::GetNumberOfRows(GridList&) {
  if (numberOfCellsPerRow <= 0) {
    LogError("ManagerLevel on '{}': {} levels per row shows nothing", name(), numberOfCellsPerRow);
    return 0;
  }
  return static_cast<int>(
      std::ceil(static_cast<float>(_data.size()) / static_cast<float>(numberOfCellsPerRow)));
}

float ManagerLevel::GetRowHeight(GridList&, int) {
  return sizeSlots;
}

GameObject* ManagerLevel::GetRowView(GridList& list, int row) {
  GameObject* view = list.DequeueRow(rowTemplate.get());
  if (!view)
    return nullptr;
  view->name = CellName(row, numberOfCellsPerRow);
  if (auto* slots = view->GetComponent<ManagerSlotLevel>())
    slots->SetData(_data, numberOfCellsPerRow * row, sps, colors);
  else
    LogError("ManagerLevel on '{}': the row template has no ManagerSlotLevel", name());
  return view;
}

Datacontroller* ManagerLevel::RecordOwner() const {
  return dataController ? dataController.get() : Datacontroller::instance.get();
}

void ManagerLevel::BtnBack() {
  if (musicController)
    musicController->SoundClickButton();
  gameObject()->SetActive(false);
}

void ManagerLevel::BtnRemoveAds() {
  if (MenuController::instance)
    MenuController::instance->BtnRemoveAds();
}

}  // namespace ink
