/*
 * Checks which texts are usable as a server base and how a set base turns a scene's address into
 * its own address plus the given file name. With an empty base, the address passed in comes back
 * unchanged.
 */
#include "data/server_base.h"

#include <gtest/gtest.h>

namespace ink {
namespace {

class ServerBaseTest : public ::testing::Test {
 protected:
  // The base is static, so it is emptied after each test, or the address set by one would change
  // what the next one gets.
  void TearDown() override { ServerBase::Set(""); }
};

TEST_F(ServerBaseTest, OnlyWebAddressesWithAHostStandIn) {
  struct Case {
    const char* base;
    bool usable;
  };
  for (Case c :
       {Case{"http://127.0.0.1:8000/", true}, Case{"https://example.org", true},
        Case{"ftp://127.0.0.1/", false}, Case{"file:///etc/", false}, Case{"http://", false},
        Case{"http:///path", false}, Case{"", false}, Case{"127.0.0.1:8000", false}}) {
    EXPECT_EQ(ServerBase::IsUsable(c.base), c.usable) << c.base;
  }
}

TEST_F(ServerBaseTest, ABaseReplacesEverySceneAddress) {
  EXPECT_EQ(ServerBase::Address("https://scene.example/list.json", "more-games.json"),
            "https://scene.example/list.json");
  ServerBase::Set("http://127.0.0.1:8000");
  EXPECT_EQ(ServerBase::Address("https://scene.example/list.json", "more-games.json"),
            "http://127.0.0.1:8000/more-games.json");
  EXPECT_EQ(ServerBase::Address("", "catalogue.json"), "http://127.0.0.1:8000/catalogue.json");
  // This base already ends in a slash and gets no second one, while the base without a slash above
  // has it put in before the file name.
  ServerBase::Set("http://127.0.0.1:8000/content/");
  EXPECT_EQ(ServerBase::Address("", "remote-config.json"),
            "http://127.0.0.1:8000/content/remote-config.json");
  ServerBase::Set("");
  EXPECT_EQ(ServerBase::Address("", "catalogue.json"), "");
}

}  // namespace
}  // namespace ink
