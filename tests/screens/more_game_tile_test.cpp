/*
 * Checks how games listed by a server are offered on the menu's tile, on the result card's tile
 * and in the row shown after the last level. A local server supplies the list and the icons, and
 * the fixture records the links that presses open. A pick on either tile takes the game out of
 * moreGameLst and is remembered in saveMoreGame; a pick in the row only opens the link. The tests
 * must reach the menu with the icons loaded before they look at any tile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/server_base.h"
#include "platform/base/app_info.h"
#include "platform/ui/ui_scroll.h"
#include "screens/bouder_more_game.h"
#include "screens/menu_visit.h"
#include "screens/more_game_panel.h"
#include "session/game_controller.h"
#include "session/result_presentation.h"
#include "support/encoded_picture.h"
#include "support/local_http_server.h"

namespace ink {
namespace {

using test::LocalHttpServer;

/// The game from its first scene to the menu against a local server that lists three games,
/// each with an icon, waiting on the loading screen until the icons are in.
class MoreGameTile : public ::testing::Test {
 protected:
  void SetUp() override {
    picture = test::EncodedPicture(false);
    server.server().Get("/more-games.json", [this](const httplib::Request&, httplib::Response& r) {
      std::string list = R"({"infoMoreGame":[)";
      // The indices are out of order on purpose of the checks: a tile that sorted them would show
      // Game 3 first instead of Game 7. Each entry ends with a comma, and the last comma is then
      // overwritten by the closing bracket.
      for (int index : {7, 3, 5})
        list +=
            fmt::format(R"({{"index":{0},"nameGame":"Game {0}","link":"https://example.org/{0}",)"
                        R"("linkIcon":"{1}","packageName":"com.example.g{0}"}},)",
                        index, server.Url("/icon.png"));
      list.back() = ']';
      r.set_content(list + "}", "application/json");
    });
    server.server().Get("/icon.png", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(picture, "image/png");
    });
    server.Start();
    // Has to be in place before a test boots the game, which asks for the list while it is on the
    // loading screen.
    ServerBase::Set(server.Url("/"));
  }
  // The base address is static and outlives the fixture, so it must not keep pointing at a server
  // that is gone.
  void TearDown() override { ServerBase::Set(""); }

  /// Boots `h` and runs to the menu once every icon has arrived on the loading screen.
  bool ReachMenuWithIcons(Harness& h) {
    Screen::SetSize(540, 960);
    if (!h.Boot("Loading"))
      return false;
    AppInfo::SetUrlOpenerForTests([this](const std::string& url) { opened.push_back(url); });
    bool icons = test::StepUntil(h, [] {
      // The list arrives before its pictures, so both the count and each texture are waited for.
      const auto& list = Datacontroller::instance->ReceivedMoreGame().infoMoreGame;
      return list.size() == 3 && list[0]->myTexture && list[1]->myTexture && list[2]->myTexture;
    });
    EXPECT_EQ(h.engine().activeScene().name(), "Loading") << "the icons came after the menu";
    if (!icons || !h.RunUntil([&] { return h.engine().activeScene().name() == "Menu"; }, 600))
      return false;
    // One more frame, so that the menu has run its first update before a test reads the tile.
    h.Step();
    return true;
  }

  /// From the menu to the play scene on level `level` (0-based), with the result card open.
  ResultPanel* OpenResultCard(Harness& h, int level) {
    // Set before the scene is loaded, because the play scene takes its level from the record.
    Datacontroller::instance->saveData.currentLevel = level;
    h.engine().LoadScene("GamePlay");
    // An ASSERT can't be used here: it returns without a value, and this method returns a pointer.
    EXPECT_TRUE(h.RunUntil(
        [] { return GameController::instance && GameController::instance->levelController; }, 600));
    ResultPanel* card = GameController::instance->resultPanel.get();
    card->OpenMe();
    return card;
  }

  static GameObject* Tile() { return MenuController::instance->moreGameObj.get(); }
  static std::string TileName() {
    return Tile()->GetComponent<BouderMoreGame>()->nameGameText->text;
  }

  // Declared before the server, so destroyed after it: the icon handler reads this string for as
  // long as the server can answer.
  std::string picture;
  std::vector<std::string> opened;
  LocalHttpServer server;
};

TEST_F(MoreGameTile, EachPickOpensTheGameShownUntilNoneIsLeft) {
  Harness h(test::FixtureOptions());
  ASSERT_TRUE(ReachMenuWithIcons(h));
  // The same object serves all three picks; only its contents change, so the pointer stays good
  // through the loop.
  GameObject* tile = Tile();
  ASSERT_TRUE(tile->activeSelf());
  for (int index : {7, 3, 5}) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(tile->activeSelf());
    EXPECT_EQ(TileName(), "Game " + std::to_string(index));
    EXPECT_TRUE(tile->GetComponent<BouderMoreGame>()->icon->texture());
    test::TapCenterOf(h, tile);
    h.Step();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "https://example.org/" + std::to_string(index));
  }
  EXPECT_FALSE(tile->activeSelf());
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(Datacontroller::instance->saveMoreGame.indexClicked, (std::vector<int32_t>{7, 3, 5}));
  // The panel list keeps every game.
  EXPECT_EQ(Datacontroller::instance->moreGameLstToComingSoon.infoMoreGame.size(), 3u);
  // Already in the store after the third pick, with no pause or shutdown in between to trigger a
  // save.
  EXPECT_EQ(h.store().GetString("savemoregame"), R"({"indexClicked":[7,3,5]})");
}

TEST_F(MoreGameTile, APickedGameIsOffTheTileAfterARestart) {
  HarnessOptions options = test::FixtureOptions();
  // The process id keeps test runs going on at the same time out of each other's data.
  options.dataDir =
      std::filesystem::temp_directory_path() / ("inkguard-tile-" + std::to_string(getpid()));
  std::filesystem::remove_all(options.dataDir);
  {
    // The block ends this run before the next harness is built, so the second one can only learn
    // of the pick from the data directory.
    Harness first(options);
    ASSERT_TRUE(ReachMenuWithIcons(first));
    test::TapCenterOf(first, Tile());
    first.Step();
    EXPECT_EQ(TileName(), "Game 3");
  }
  {
    Harness second(options);
    ASSERT_TRUE(ReachMenuWithIcons(second));
    EXPECT_EQ(TileName(), "Game 3");
    // The server still lists three games; the one picked in the first run is filtered out, which
    // leaves two.
    EXPECT_EQ(Datacontroller::instance->moreGameLst.infoMoreGame.size(), 2u);
  }
  std::filesystem::remove_all(options.dataDir);
}

TEST_F(MoreGameTile, TheResultCardTileShowsTheGameAPressOpens) {
  Harness h(test::FixtureOptions());
  h.store().SetString(DataParam::SAVEDATA, R"({"session":4,"hightestLevel":99})");
  ASSERT_TRUE(ReachMenuWithIcons(h));
  // Index 2 is the third level, well before the last, so the card shows its single tile and not
  // the row.
  ResultPanel* card = OpenResultCard(h, 2);
  BouderMoreGame* tile = card->moreGameObj.get();
  ASSERT_TRUE(tile);
  // Hidden as the card opens, filled once it has appeared.
  EXPECT_FALSE(tile->gameObject()->activeSelf());
  // Gives the card half a second to appear; the tile is filled only after that.
  h.StepSeconds(0.5);
  ASSERT_TRUE(tile->gameObject()->activeInHierarchy());
  EXPECT_EQ(tile->nameGameText->text, "Game 7");
  for (int index : {7, 3}) {
    test::TapCenterOf(h, tile->gameObject());
    h.Step();
    EXPECT_EQ(opened.back(), "https://example.org/" + std::to_string(index));
  }
  EXPECT_EQ(tile->nameGameText->text, "Game 5");
  test::TapCenterOf(h, tile->gameObject());
  h.Step();
  EXPECT_FALSE(tile->gameObject()->activeSelf());
  EXPECT_EQ(Datacontroller::instance->saveMoreGame.indexClicked, (std::vector<int32_t>{7, 3, 5}));
  EXPECT_FALSE(card->moreGamePanel->gameObject()->activeSelf()) << "not the last level";
}

TEST_F(MoreGameTile, AfterTheLastLevelTheCardShowsTheRowOfGames) {
  Harness h(test::FixtureOptions());
  h.store().SetString(DataParam::SAVEDATA, R"({"session":4,"hightestLevel":99})");
  ASSERT_TRUE(ReachMenuWithIcons(h));
  ResultPanel* card = OpenResultCard(h, DataParam::CatalogueSize() - 1);
  MoreGamePanel* panel = card->moreGamePanel.get();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(panel->gameObject()->activeSelf());
  ASSERT_EQ(panel->bouderMoreGame.size(), 4u);
  EXPECT_EQ(panel->sc->horizontalNormalizedPosition(), 0);
  std::vector<std::string> shown;
  for (const auto& slot : panel->bouderMoreGame)
    shown.push_back(slot->gameObject()->activeSelf() ? slot->nameGameText->text : "hidden");
  // The row has four places for three games, so the last place is hidden, and the games keep the
  // order of the server's list.
  EXPECT_EQ(shown, (std::vector<std::string>{"Game 7", "Game 3", "Game 5", "hidden"}));
  // What the template stores is what collecting the row gives.
  std::vector<BouderMoreGame*> stored;
  for (const auto& slot : panel->bouderMoreGame)
    stored.push_back(slot.get());
  // Collecting the row again must give the same places in the same order, and each place's index
  // must equal its position.
  panel->Load();
  for (size_t k = 0; k < stored.size(); ++k) {
    EXPECT_EQ(panel->bouderMoreGame[k].get(), stored[k]);
    EXPECT_EQ(stored[k]->index, static_cast<int>(k));
  }

  // A game picked in the row is opened and nothing else changes.
  h.StepSeconds(0.5);
  // The second place holds Game 3. Unlike a pick on a tile, this one must leave both the
  // remembered picks and the list as they were.
  test::TapCenterOf(h, panel->bouderMoreGame[1]->gameObject());
  h.Step();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), "https://example.org/3");
  EXPECT_TRUE(Datacontroller::instance->saveMoreGame.indexClicked.empty());
  EXPECT_EQ(Datacontroller::instance->moreGameLst.infoMoreGame.size(), 3u);

  // With nothing to show the row stays closed.
  Datacontroller::instance->moreGameLstToComingSoon.infoMoreGame.clear();
  // The same card is opened a second time, which shows that the row is decided anew at each
  // opening.
  card->OpenMe();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

}  // namespace
}  // namespace ink
