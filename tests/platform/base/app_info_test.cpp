/*
 * Checks the version text, the package id and which addresses OpenUrl opens. OpenUrlTest replaces
 * the URL opener with one that records into opened_, so a row of the address table shows what
 * would be opened without starting anything. Each row clears the record and takes a new log
 * capture, which ties the result, the recorded address and the log lines to that row alone.
 */
#include "platform/base/app_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/run_state.h"

namespace ink {
namespace {

// Three dot-separated numbers, the form CMake gives the project version.
bool IsDottedVersion(const std::string& text) {
  int numbers = 0;
  size_t start = 0;
  while (true) {
    // The last number has no dot after it, so min turns npos into the end of the text: for "1.2.3"
    // end is 1, 3, then 5. A trailing dot, as in "1.2.", leaves start at the size, where substr
    // gives an empty string and the text fails.
    const size_t end = std::min(text.find('.', start), text.size());
    const std::string number = text.substr(start, end - start);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
      return false;
    ++numbers;
    if (end == text.size())
      return numbers == 3;
    start = end + 1;
  }
}

TEST(AppInfo, VersionIsDottedNumbers) {
  EXPECT_TRUE(IsDottedVersion(AppInfo::Version())) << AppInfo::Version();
}

TEST(AppInfo, PackageIdIsTheGamesReverseDomain) {
  EXPECT_EQ(AppInfo::PackageId(), "org.inkguard.game");
}

class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppInfo::SetUrlOpenerForTests([this](const std::string& url) { opened_.push_back(url); });
  }
  // The opener captured this fixture's pointer, so the reset has to come before the fixture is
  // destroyed.
  void TearDown() override { RunState::ResetAll(); }

  std::vector<std::string> opened_;
};

TEST_F(OpenUrlTest, OpensOnlyWellFormedWebAddresses) {
  struct Case {
    std::string url;
    bool opens;
  };
  // The row with a NUL passes its length, 23, because a plain literal would end at the NUL and
  // become a valid address. Port 99999 is above the highest port, 65535, and in the row with '@'
  // the host is what follows that sign.
  const Case cases[] = {
      {"https://inkguard.org/privacy", true},
      {"http://inkguard.org", true},
      {"HTTPS://Inkguard.org/Help?topic=ink#top", true},
      {"https://inkguard.org:8443/a%20b", true},
      {"https://[2001:db8::1]/", true},
      {"https://192.168.0.1:80", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"", false},
      {"https://a b", false},
      {"; rm -rf /", false},
      {"ftp://x", false},
      {"https:/inkguard.org", false},
      {"https://inkguard.org/$(reboot)`id`", false},
      {"https://inkguard.org/\"quoted\"", false},
      {"https://inkguard.org/\tpage", false},
      {"https://inkguard.org\r\nfake log line", false},
      {std::string("https://inkguard.org/\0x", 23), false},
      {"https://inkguard.org/caf\xc3\xa9", false},
      {"https://inkguard.org/%zz", false},
      {"https://inkguard.org/%4", false},
      {"https://inkguard.org@elsewhere.example/", false},
      {"https://:443/", false},
      {"https://inkguard.org:/", false},
      {"https://inkguard.org:99999/", false},
      {"https://-inkguard.org/", false},
      {"https://ink_guard.org/", false},
      {"https://[not-an-address]/", false},
      {"-https://inkguard.org", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.url << '"');
    opened_.clear();
    Log::Capture cap;
    EXPECT_EQ(AppInfo::OpenUrl(c.url), c.opens);
    if (c.opens) {
      EXPECT_EQ(opened_, std::vector<std::string>{c.url});
      EXPECT_TRUE(cap.lines().empty());
    } else {
      EXPECT_TRUE(opened_.empty());
      // Stops the test on a wrong count, since lines()[0] below needs one line to exist.
      ASSERT_EQ(cap.lines().size(), 1u);
      EXPECT_TRUE(cap.Contains("refused"));
      // A refused address cannot forge extra log lines.
      EXPECT_EQ(cap.lines()[0].find_first_of("\r\n"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace ink
