#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/server_base.h"
#include "platform/base/app_info.h"
#include "screens/bouder_more_game.h"
#include "screens/menu_visit.h"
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
    ServerBase::Set(server.Url("/"));
  }
  void TearDown() override { ServerBase::Set(""); }

  /// Boots `h` and runs to the menu once every icon has arrived on the loading screen.
  bool ReachMenuWithIcons(Harness& h) {
    Screen::SetSize(540, 960);
    if (!h.Boot("Loading"))
      return false;
    AppInfo::SetUrlOpenerForTests([this](const std::string& url) { opened.push_back(url); });
    bool icons = test::StepUntil(h, [] {
      const auto& list = Datacontroller::instance->ReceivedMoreGame().infoMoreGame;
      return list.size() == 3 && list[0]->myTexture && list[1]->myTexture && list[2]->myTexture;
    });
    EXPECT_EQ(h.engine().activeScene().name(), "Loading") << "the icons came after the menu";
    if (!icons || !h.RunUntil([&] { return h.engine().activeScene().name() == "Menu"; }, 600))
      return false;
    h.Step();
    return true;
  }

  static GameObject* Tile() { return MenuController::instance->moreGameObj.get(); }
  static std::string TileName() {
    return Tile()->GetComponent<BouderMoreGame>()->nameGameText->text;
  }

  std::string picture;
  std::vector<std::string> opened;
  LocalHttpServer server;
};

TEST_F(MoreGameTile, EachPickOpensTheGameShownUntilNoneIsLeft) {
  Harness h(test::FixtureOptions());
  ASSERT_TRUE(ReachMenuWithIcons(h));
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
  EXPECT_EQ(h.store().GetString("savemoregame"), R"({"indexClicked":[7,3,5]})");
}

TEST_F(MoreGameTile, APickedGameIsOffTheTileAfterARestart) {
  HarnessOptions options = test::FixtureOptions();
  options.dataDir =
      std::filesystem::temp_directory_path() / ("inkguard-tile-" + std::to_string(getpid()));
  std::filesystem::remove_all(options.dataDir);
  {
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
    EXPECT_EQ(Datacontroller::instance->moreGameLst.infoMoreGame.size(), 2u);
  }
  std::filesystem::remove_all(options.dataDir);
}

}  // namespace
}  // namespace ink
