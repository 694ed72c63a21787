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
class WorldTheme;

/// The level-select grid: a popup listing every level of the catalogue in rows of
/// `numberOfCellsPerRow` buttons, on a recycling grid list whose data source it is. With a
/// `headerTemplate`, each world's levels are a section under a header row of its own.
class ManagerLevel : public PopUpProperties, public GridListDataSource {
  INK_COMPONENT(ManagerLevel)
 public:
  /// One item per catalogue entry: item i holds i in decimal.
  std::vector<std::string> _data;
  Ref<GridList> scroller;
  /// The row view (a `ManagerSlotLevel`) the list copies.
  Ref<GameObject> rowTemplate;
  int32_t numberOfCellsPerRow = 3;
  /// Height of every row of levels in canvas units.
  float sizeSlots = 0;
  /// The world header row (a `WorldHeader`) the list copies; none lists the levels unbroken.
  Ref<GameObject> headerTemplate;
  /// Height of a header row in canvas units.
  float sizeHeader = 0;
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

  /// One row of the grid: a world's header, or up to `cellsPerRow` of that world's levels
  /// from catalogue place `firstLevel` on.
  struct Row {
    int world = 0;
    bool header = false;
    int firstLevel = 0;
    /// One past the catalogue place of the world's last level.
    int worldEnd = 0;
    bool operator==(const Row&) const = default;
  };
  /// The rows that show `levels` levels, `cellsPerRow` a row, each world beginning on a row of
  /// its own, under a header row when `headers` is set.
  static std::vector<Row> Layout(int levels, int cellsPerRow, bool headers);

  /// The name of the row view showing levels from `firstLevel` on: "Cell a to b".
  static std::string CellName(int firstLevel, int cellsPerRow);
  /// A normalized scroll position near either end snaps onto it.
  static float SnapToEnds(float position);

 private:
  std::vector<Row> rows_;
  /// Each world's theme, looked up once a showing; empty where it cannot be used.
  std::vector<Ref<WorldTheme>> themes_;
};

}  // namespace ink
