#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui_scroll.h"
#include "screens/popup_properties.h"

namespace ink {

class Datacontroller;
class GameObject;

/// The level-select grid: a popup listing every level of the catalogue in rows of
/// `numberOfCellsPerRow` buttons, on a recycling grid list whose data source it is.
class ManagerLevel : public PopUpProperties, public GridListDataSource {
  INK_COMPONENT(ManagerLevel)
 public:
  /// One item per catalogue entry: item i holds i in decimal.
  std::vector<std::string> _data;
  Ref<GridList> scroller;
  /// The row view (a `ManagerSlotLevel`) the list copies.
  Ref<GameObject> rowTemplate;
  int32_t numberOfCellsPerRow = 3;
  /// Height of every row in canvas units.
  float sizeSlots = 0;
  Ref<GameObject> btnRemoveAds;
  /// Button faces, and the shadow colours that go with them: [0] locked, [1] current,
  /// [2] passed.
  std::vector<Sprite> sps;
  std::vector<Color> colors;
  /// The live grid.
  static Ref<ManagerLevel> selectLv;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;
  void Start() override;

  int GetNumberOfRows(GridList& list) override;
  float GetRowHeight(GridList& list, int row) override;
  GameObject* GetRowView(GridList& list, int row) override;

  void BtnBack();
  void BtnRemoveAds();
  /// The owner of the saved record the buttons show: the popup's link, else the shared one.
  Datacontroller* RecordOwner() const;

  /// The name of the row view showing row `row`: "Cell a to b".
  static std::string CellName(int row, int cellsPerRow);
  /// A normalized scroll position near either end snaps onto it.
  static float SnapToEnds(float position);
};

}  // namespace ink
