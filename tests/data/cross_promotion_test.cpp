/*
 * Checks how the list of promoted games and their icons travel from a local server into the lists
 * the menu shows. A run boots, reads the list and fetches the icons, and
 * CalculateListMoreGameBegin then selects the games to show. That selection is made once per run
 * from the icons present at that moment, so most tests wait for icons first. Server handlers work
 * on other threads than the test, which is why the flag that holds back the late icon is atomic.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "data/datacontroller.h"
#include "persistence_fixture.h"
#include "platform/base/app_info.h"
#include "platform/base/log.h"
#include "platform/net/web.h"
#include "support/encoded_picture.h"
#include "support/local_http_server.h"

namespace ink {
namespace {

using test::LocalHttpServer;

std::string Entry(int index, const std::string& icon, const std::string& package) {
  // Doubled braces are fmt's way to write a literal brace. The index is passed three times: for
  // the number, the name and the link.
  return fmt::format(R"({{"index":{},"nameGame":"Game {}","link":"https://example.org/{}",)"
                     R"("linkIcon":"{}","packageName":"{}"}})",
                     index, index, index, icon, package);
}

std::vector<int32_t> Indexes(const GetMoreGame& list) {
  std::vector<int32_t> out;
  for (const auto& entry : list.infoMoreGame)
    out.push_back(entry->index);
  return out;
}

class CrossPromotion : public test::PersistenceTest {
 protected:
  void SetUp() override {
    auto& s = server.server();
    // Encoded once: the server answers the icons on several threads at once.
    picture = test::EncodedPicture(false);
    s.Get("/list", [this](const httplib::Request&, httplib::Response& r) {
      r.status = listStatus;
      r.set_content(listBody, "application/json");
    });
    s.Get("/icon/png", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(picture, "image/png");
    });
    s.Get("/icon/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    s.Get("/icon/text", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<html>not a picture</html>", "image/png");
    });
    s.Get("/icon/big", [this](const httplib::Request&, httplib::Response& r) {
      // A real picture padded to one byte over the limit, so the size alone is at fault.
      std::string big = picture;
      big.resize(WebRequest::kMaxImageBytes + 1, '\0');
      r.set_content(big, "image/png");
    });
    s.Get("/icon/wide", [](const httplib::Request&, httplib::Response& r) {
      // One pixel over the longest side allowed but only one high, so the file stays small and
      // passes the byte limit.
      r.set_content(test::EncodedPicture(false, WebRequest::kMaxImageSide + 1, 1), "image/png");
    });
    s.Get("/icon/late", [this](const httplib::Request&, httplib::Response& r) {
      // Holds the answer back until a test sets the flag, so the test decides what happens before
      // the icon arrives.
      while (!lateIconReleased)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      r.set_content(picture, "image/png");
    });
    server.Start();
  }
  ~CrossPromotion() override {
    // Releases a handler that may still be waiting when a test ends early; otherwise it would loop
    // on while the server is being destroyed.
    lateIconReleased = true;
    // The harness belongs to the base class and would outlive this class's members, so it is ended
    // here, while the server and the log still exist.
    harness.reset();
  }

  std::string Icon(const std::string& name) const { return server.Url("/icon/" + name); }
  std::string Self() const { return AppInfo::PackageId(); }

  /// Boots a run with `clicked` stored as the click record, pointed at the list, and runs until
  /// the list answer has been read.
  Datacontroller& BootWithList(const std::string& clicked = "") {
    Harness& h = NewRun();
    // Lines of an earlier run would satisfy the wait below at once.
    listLog.Clear();
    if (!clicked.empty())
      h.store().SetString("savemoregame", clicked);
    EXPECT_TRUE(h.Boot("Persistence"));
    Datacontroller& data = *Datacontroller::instance;
    data.urlAdroid = server.Url("/list");
    EXPECT_TRUE(test::StepUntil(h, [&] { return listLog.Contains("MoreGame"); }));
    return data;
  }

  /// Runs until every entry whose icon address names `name` has its icon.
  void WaitForIcons(Datacontroller& data, const std::string& name = "png") {
    EXPECT_TRUE(test::StepUntil(*harness, [&] {
      // Entries with another icon address are passed over, so a game whose icon is meant to fail
      // does not block the wait.
      for (const auto& entry : data.ReceivedMoreGame().infoMoreGame)
        if (entry->linkIcon == Icon(name) && !entry->myTexture)
          return false;
      return true;
    }));
  }

  std::string picture;
  int listStatus = 200;
  std::string listBody;
  std::atomic<bool> lateIconReleased = false;
  Log::Capture listLog;
  LocalHttpServer server;
};

TEST_F(CrossPromotion, RunningAppAndGamesClickedEarlierStayOffTheTile) {
  // Game 1 is the running app and appears in neither list. Game 2 was clicked before, so it leaves
  // the first list but stays in the second.
  listBody = R"({"infoMoreGame":[)" + Entry(1, Icon("png"), Self()) + "," +
             Entry(2, Icon("png"), "com.example.two") + "," +
             Entry(3, Icon("png"), "com.example.three") + "," +
             Entry(4, Icon("png"), "com.example.four") + "]}";
  // 99 names no game of the list any more.
  Datacontroller& data = BootWithList(R"({"indexClicked":[99,2]})");
  WaitForIcons(data);
  ASSERT_EQ(Indexes(data.ReceivedMoreGame()), (std::vector<int32_t>{1, 2, 3, 4}));
  data.CalculateListMoreGameBegin();
  EXPECT_EQ(Indexes(data.moreGameLst), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Indexes(data.moreGameLstToComingSoon), (std::vector<int32_t>{2, 3, 4}));
  // The display lists hold the received entries themselves, icons and all.
  EXPECT_EQ(data.moreGameLst.infoMoreGame[0], data.ReceivedMoreGame().infoMoreGame[2]);
  EXPECT_EQ(data.moreGameLst.infoMoreGame[0]->myTexture->width(), 3);
  EXPECT_EQ(data.moreGameLst.infoMoreGame[0]->link, "https://example.org/3");
  EXPECT_TRUE(listLog.Contains("=====WWW MoreGame!: " + listBody.substr(0, 80)));
  EXPECT_TRUE(listLog.Contains("======texture ok"));
  // The unknown 99 stays in the record; calculating the lists does not tidy it.
  EXPECT_EQ(data.saveMoreGame.indexClicked, (std::vector<int32_t>{99, 2}));
}

TEST_F(CrossPromotion, AnIconThatDoesNotArriveAsAPictureLeavesItsGameOut) {
  struct Case {
    const char* icon;
    const char* logged;
  };
  // In each case the first game's icon fails and the second's is good, so the result also shows
  // that one failure does not take the other game with it.
  for (Case c :
       {Case{"missing", "======HTTP status 404"}, Case{"text", "======not a PNG or JPEG"},
        Case{"big", "======the answer is larger than"},
        Case{"wide", "======image of 4097x1 is larger than 4096"}, Case{"refused", "onnect"}}) {
    // A refused connection needs an address where nothing listens, not a route of this server.
    std::string icon = std::string(c.icon) == "refused" ? test::RefusedUrl() : Icon(c.icon);
    listBody = R"({"infoMoreGame":[)" + Entry(1, icon, "com.example.one") + "," +
               Entry(2, Icon("png"), "com.example.two") + "]}";
    Datacontroller& data = BootWithList();
    WaitForIcons(data);
    EXPECT_TRUE(test::StepUntil(*harness, [&] {
      // Lines about the list itself are skipped because they can hold the icon addresses and so
      // the words searched for. "onnect" matches the word with a capital or a small c.
      for (const std::string& line : listLog.lines())
        if (line.find("======") != std::string::npos && line.find(c.logged) != std::string::npos &&
            line.find("MoreGame") == std::string::npos)
          return true;
      return false;
    })) << c.icon;
    EXPECT_FALSE(data.ReceivedMoreGame().infoMoreGame[0]->myTexture) << c.icon;
    data.CalculateListMoreGameBegin();
    EXPECT_EQ(Indexes(data.moreGameLst), std::vector<int32_t>{2}) << c.icon;
    EXPECT_EQ(Indexes(data.moreGameLstToComingSoon), std::vector<int32_t>{2}) << c.icon;
  }
}

TEST_F(CrossPromotion, IconsThatArriveAfterTheFirstMenuStartAreShownNowhereThatRun) {
  listBody = R"({"infoMoreGame":[)" + Entry(1, Icon("late"), "com.example.one") + "]}";
  Datacontroller& data = BootWithList();
  // The first call fixes the lists while the icon is still missing. The second call, with the icon
  // present, must leave them empty.
  data.CalculateListMoreGameBegin();
  lateIconReleased = true;
  WaitForIcons(data, "late");
  data.CalculateListMoreGameBegin();
  EXPECT_TRUE(data.moreGameLst.infoMoreGame.empty());
  EXPECT_TRUE(data.moreGameLstToComingSoon.infoMoreGame.empty());

  // The next run builds its lists afresh.
  Datacontroller& next = BootWithList();
  WaitForIcons(next, "late");
  next.CalculateListMoreGameBegin();
  EXPECT_EQ(Indexes(next.moreGameLst), std::vector<int32_t>{1});
}

TEST_F(CrossPromotion, AnIconForAGameNoLongerListedIsNotUsed) {
  listBody = R"({"infoMoreGame":[)" + Entry(1, Icon("late"), "com.example.one") + "]}";
  Datacontroller& data = BootWithList();
  // Replaces the received list while the icon request is open. The new list also has a game with
  // index 1, yet the icon must not go to it: an equal index does not make it the same entry.
  data.CreateTestMoreGame();
  lateIconReleased = true;
  EXPECT_TRUE(test::StepUntil(*harness, [&] { return listLog.Contains("no longer in the"); }));
  ASSERT_EQ(Indexes(data.ReceivedMoreGame()), (std::vector<int32_t>{0, 1, 2}));
  for (const auto& entry : data.ReceivedMoreGame().infoMoreGame)
    EXPECT_FALSE(entry->myTexture) << entry->nameGame;
  EXPECT_TRUE(listLog.Contains(R"({"infoMoreGame":[{"index":0,"nameGame":"Game1","link":"",)"));
}

TEST_F(CrossPromotion, AListThatCannotBeReadPromotesNothing) {
  struct Case {
    int status;
    const char* body;
    const char* logged;
  };
  // The last case has a readable body, so there the status of 500 alone must cause the error.
  for (Case c :
       {Case{200, "", "unreadable"}, Case{200, "not json", "unreadable"},
        Case{200, "[1,2]", "unreadable"}, Case{200, R"({"infoMoreGame":"none"})", "unreadable"},
        Case{200, R"({"infoMoreGame":[{"index":"one"}]})", "unreadable"},
        Case{500, R"({"infoMoreGame":[]})", "======WWW Error MoreGame: "}}) {
    listStatus = c.status;
    listBody = c.body;
    Datacontroller& data = BootWithList();
    // BootWithList returns at the first line that mentions the list, so a few more steps give the
    // rest of the handling time to run.
    harness->Step(5);
    EXPECT_TRUE(listLog.Contains(c.logged)) << c.body;
    EXPECT_TRUE(data.ReceivedMoreGame().infoMoreGame.empty()) << c.body;
    data.CalculateListMoreGameBegin();
    EXPECT_TRUE(data.moreGameLst.infoMoreGame.empty()) << c.body;
    EXPECT_TRUE(data.moreGameLstToComingSoon.infoMoreGame.empty()) << c.body;
  }
}

TEST_F(CrossPromotion, AnUnreadableClickRecordIsKeptAside) {
  Harness& h = NewRun();
  // The JSON is cut off in the middle. The run starts with an empty record, the original text
  // moves to a key of its own, and the usual key gets a valid empty record, so nothing the player
  // had stored is lost.
  h.store().SetString("savemoregame", R"({"indexClicked":[1,)");
  ASSERT_TRUE(h.Boot("Persistence"));
  EXPECT_TRUE(Datacontroller::instance->saveMoreGame.indexClicked.empty());
  h.Step();
  std::vector<std::string> kept = h.store().KeysWithPrefix("savemoregame.unreadable.");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(h.store().GetString(kept[0]), R"({"indexClicked":[1,)");
  EXPECT_EQ(h.store().GetString("savemoregame"), R"({"indexClicked":[]})");
}

}  // namespace
}  // namespace ink
