/*
 * Follows a window placement from one run of the game to the next: saved in a SettingsStore,
 * loaded with a fallback for text that does not read, then fitted to the displays present. The
 * first two tests work on a store in a folder of their own, while the last one calls FitToDisplays
 * on plain values.
 */
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/settings_store.h"

namespace ink {
namespace {

// A data folder of its own for each test, gone afterwards.
struct TempDir {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("inkguard-window-" +
       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  // Clears what an interrupted run may have left, so the first load really finds nothing.
  TempDir() { std::filesystem::remove_all(dir); }
  ~TempDir() { std::filesystem::remove_all(dir); }
  const std::filesystem::path& path() const { return dir; }
};

// No load test stores this size, so a result of 540x960 can only be the fallback.
const WindowPlacement kFallback{0, 0, 540, 960, false, false};

TEST(WindowPlacement, IsKeptAcrossRunsOfTheGame) {
  TempDir dir;
  {
    SettingsStore store(dir.path());
    EXPECT_EQ(LoadWindowPlacement(store, kFallback), kFallback) << "a first run has none";
    SaveWindowPlacement(store, {1930, 40, 700, 1000, true, true});
    store.Flush();
  }
  // A second store on the same folder has to get the placement from disk, which is why the first
  // one is flushed before its scope ends.
  SettingsStore store(dir.path());
  EXPECT_EQ(LoadWindowPlacement(store, kFallback),
            (WindowPlacement{1930, 40, 700, 1000, true, true}));
  // A window the system placed stays one the system places.
  SaveWindowPlacement(store, {0, 0, 600, 800, false, false});
  EXPECT_EQ(LoadWindowPlacement(store, kFallback), (WindowPlacement{0, 0, 600, 800, false, false}));
}

TEST(WindowPlacement, AStoredPlacementThatDoesNotReadGivesTheDefault) {
  // Declared before the store and so destroyed after it: the folder goes only when the store is
  // gone.
  TempDir dir;
  SettingsStore store(dir.path());
  // One bad size member is enough to drop the whole placement: missing, a string, zero, negative,
  // or too large for 32 bits.
  for (const char* stored :
       {"", "not json", "[]", R"({"width":700})", R"({"width":"700","height":900})",
        R"({"width":0,"height":900})", R"({"width":700,"height":-5})",
        R"({"width":99999999999,"height":900})"}) {
    store.SetString(kWindowPlacementKey, stored);
    EXPECT_EQ(LoadWindowPlacement(store, kFallback), kFallback) << stored;
  }
  // A position that does not read leaves the window to the system, the size still counts.
  store.SetString(kWindowPlacementKey, R"({"width":700,"height":900,"x":"left","y":3})");
  // One unreadable coordinate drops both: the valid y of 3 becomes 0 as well.
  EXPECT_EQ(LoadWindowPlacement(store, kFallback), (WindowPlacement{0, 0, 700, 900, false, false}));
}

TEST(WindowPlacement, StaysOnADisplayThatExists) {
  // The second display starts where the first ends, at x 1920, and is 56 pixels lower in height.
  const std::vector<DisplayArea> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const std::vector<DisplayArea> one{{0, 0, 1920, 1080}};
  struct Case {
    const char* what;
    WindowPlacement stored;
    std::vector<DisplayArea> displays;
    WindowPlacement opened;
  };
  // A window that touches no display keeps its numbers but loses the flag that says to use its
  // position; the last flag passes through unchanged. One partly outside is moved: 1500 + 540 is
  // 2040, past 1920, so x becomes 1920 - 540 = 1380. One too large is cut to its display, 1400 to
  // 1024. In the last case 2147483000 + 960 exceeds the largest 32-bit int, so the sum needs care.
  for (const Case& c : std::vector<Case>{
           {"on the first display",
            {100, 50, 540, 960, true, false},
            two,
            {100, 50, 540, 960, true, false}},
           {"on the second display",
            {2000, 30, 540, 960, true, true},
            two,
            {2000, 30, 540, 960, true, true}},
           {"on a display unplugged since",
            {2000, 30, 540, 960, true, true},
            one,
            {2000, 30, 540, 960, false, true}},
           {"far off every display",
            {-40000, 90000, 540, 960, true, false},
            two,
            {-40000, 90000, 540, 960, false, false}},
           {"half over the right edge",
            {1500, 100, 540, 960, true, false},
            one,
            {1380, 100, 540, 960, true, false}},
           {"taller than its display",
            {2000, 0, 700, 1400, true, false},
            two,
            {2000, 0, 700, 1024, true, false}},
           {"larger than the display, placed by the system",
            {0, 0, 4000, 3000, false, false},
            one,
            {0, 0, 1920, 1080, false, false}},
           {"no display known", {5, 6, 700, 800, true, false}, {}, {5, 6, 700, 800, true, false}},
           {"at the far end of the range",
            {2147483000, 2147483000, 540, 960, true, false},
            two,
            {2147483000, 2147483000, 540, 960, false, false}},
       }) {
    EXPECT_EQ(FitToDisplays(c.stored, c.displays), c.opened) << c.what;
  }
}

}  // namespace
}  // namespace ink
