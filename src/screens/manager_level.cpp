/*
 * Shows the level catalogue as a scrolling grid, grouped by world, and opens it near the highest
 * unlocked level. Start turns the catalogue into a flat list of rows, then reloads the scroller,
 * which draws on this object as its data source for row counts, heights and views. The row methods
 * all index rows_, so it has to be built before the reload.
 */
#include "screens/manager_level.h"

#include "audio/music_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "data/worlds.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "screens/manager_slot_level.h"
#include "screens/menu_controller.h"
#include "screens/world_header.h"
#include "screens/world_theme.h"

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
  v.Field("headerTemplate", headerTemplate);
  v.Field("sizeHeader", sizeHeader);
  v.Field("btnRemoveAds", btnRemoveAds);
  v.Field("sps", sps);
  v.Field("colors", colors);
}

bool ManagerLevel::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<ManagerLevel> table{{"BtnBack", &ManagerLevel::BtnBack},
                                                  {"BtnRemoveAds", &ManagerLevel::BtnRemoveAds}};
  return table.Call(*this, op, arg) || PopUpProperties::CallOperation(op, arg);
}

std::vector<ManagerLevel::Row> ManagerLevel::Layout(int levels, int cellsPerRow, bool headers) {
  std::vector<Row> rows;
  // A step of zero or less would keep the loop below from ever reaching the world's end.
  if (cellsPerRow <= 0)
    return rows;
  for (int world = 0; world < Worlds::Count(levels); ++world) {
    int first = Worlds::FirstLevel(world);
    int end = first + Worlds::LevelsIn(world, levels);
    if (headers)
      rows.push_back({world, true, first, end});
    // Each world starts on a fresh row. A world of levels 20 to 29 with four per row gives rows
    // starting at 20, 24 and 28, all with an end of 30.
    for (int level = first; level < end; level += cellsPerRow)
      rows.push_back({world, false, level, end});
  }
  return rows;
}

// The name spans a full row even where the world ends sooner: level 28 with four per row gives
// "Cell 28 to 31".
std::string ManagerLevel::CellName(int firstLevel, int cellsPerRow) {
  return "Cell " + std::to_string(firstLevel) + " to " +
         std::to_string(firstLevel + cellsPerRow - 1);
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
  // The list holds level indices as text, so an entry's position equals its level number.
  for (int i = 0; i < levels; ++i)
    _data.push_back(std::to_string(i));
  rows_ = Layout(levels, numberOfCellsPerRow, headerTemplate.get() != nullptr);
  themes_.clear();
  if (headerTemplate) {
    for (int world = 0; world < Worlds::Count(levels); ++world)
      themes_.emplace_back(WorldTheme::Of(world));
  }
  scroller->ReloadData(1);

  if (rows_.empty())
    return;
  Datacontroller* data = RecordOwner();
  int highest = data ? data->saveData.hightestLevel : 0;
  // The row of the highest unlocked level, so that world headers do not push it out of view.
  size_t row = 0;
  // A header shares firstLevel with the row under it, so the search passes on to that row. With
  // rows starting at 0 (header), 0, 4 and 8 and highest 5, it stops at index 2.
  while (row + 1 < rows_.size() && rows_[row + 1].firstLevel <= highest)
    ++row;
  // Position 1 is the top and 0 the bottom: row 2 of 10 gives 0.8.
  float p = 1 - static_cast<float>(row) / static_cast<float>(rows_.size());
  scroller->SetVerticalNormalizedPosition(p);
  // The position is read back because snapping goes by what the scroller reports, not by what was
  // asked for.
  float shown = scroller->verticalNormalizedPosition();
  float snapped = SnapToEnds(shown);
  if (snapped != shown)
    scroller->SetVerticalNormalizedPosition(snapped);
}

int ManagerLevel::GetNumberOfRows(GridList&) {
  // Layout has already returned no rows in this case; the check adds a log entry that explains the
  // blank grid.
  if (numberOfCellsPerRow <= 0) {
    LogError("ManagerLevel on '{}': {} levels per row shows nothing", name(), numberOfCellsPerRow);
    return 0;
  }
  return static_cast<int>(rows_.size());
}

float ManagerLevel::GetRowHeight(GridList&, int row) {
  bool header =
      row >= 0 && row < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(row)].header;
  return header ? sizeHeader : sizeSlots;
}

GameObject* ManagerLevel::GetRowView(GridList& list, int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size()))
    return nullptr;
  const Row& r = rows_[static_cast<size_t>(row)];
  // Headers and level rows come from different templates, so the row's kind must be known before a
  // view is requested. Name and content are then set on every call.
  GameObject* view = list.DequeueRow(r.header ? headerTemplate.get() : rowTemplate.get());
  if (!view)
    return nullptr;
  if (r.header) {
    view->name = "World " + std::to_string(r.world + 1);
    if (auto* header = view->GetComponent<WorldHeader>())
      header->Show(r.world, static_cast<size_t>(r.world) < themes_.size()
                                ? themes_[static_cast<size_t>(r.world)].get()
                                : nullptr);
    else
      LogError("ManagerLevel on '{}': the header template has no WorldHeader", name());
    return view;
  }
  view->name = CellName(r.firstLevel, numberOfCellsPerRow);
  auto* slots = view->GetComponent<ManagerSlotLevel>();
  if (!slots) {
    LogError("ManagerLevel on '{}': the row template has no ManagerSlotLevel", name());
    return view;
  }
  // A row never runs on into the next world: the places past the world's end stay empty.
  if (r.worldEnd < static_cast<int>(_data.size())) {
    // The copy is cut at the world's end but still starts at level 0, so firstLevel stays a valid
    // position. For a row at 28 in a world ending at 30, only 28 and 29 remain to fill.
    std::vector<std::string> world(_data.begin(), _data.begin() + r.worldEnd);
    slots->SetData(world, r.firstLevel, sps, colors);
  } else {
    slots->SetData(_data, r.firstLevel, sps, colors);
  }
  return view;
}

Datacontroller* ManagerLevel::RecordOwner() const {
  // The panel's own reference wins; the shared instance is the fallback, and it may be null, which
  // Start treats as highest level 0.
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
