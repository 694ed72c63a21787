/*
 * Drives the data controller through real boots of the game: what it sets up, which copy survives
 * a scene load, when an interstitial opportunity is eligible and what a run leaves on disk. Boot
 * replaces the previous run but keeps the data folder, so a second Boot reads what the first one
 * stored. Tests that kill or signal a run fork first: the child runs the game, and the parent
 * waits on a pipe until the child has come far enough. The controller instance, the DataParam
 * times, the clock and the locale are shared by the whole process.
 */
#include "data/datacontroller.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "data/data_param.h"
#include "persistence_fixture.h"
#include "platform/base/log.h"
#include "platform/base/number_text.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/attribution.h"

namespace ink {
namespace {

using Persistence = test::PersistenceTest;

int CountControllers(Engine& e) {
  int n = 0;
  // Slots in the object list can be null, hence the check before the component lookup.
  for (auto& go : e.objects())
    if (go && go->GetComponent<Datacontroller>())
      ++n;
  return n;
}

TEST_F(Persistence, CreationSetsTheEngineUpForTheGame) {
  // Switched on beforehand, so that finding it off below proves that the boot did it.
  Input::SetMultiTouchEnabled(true);
  Datacontroller& d = Boot();
  EXPECT_EQ(Application::targetFrameRate(), 300);
  EXPECT_FALSE(Input::multiTouchEnabled());
  EXPECT_TRUE(Log::Enabled());
  EXPECT_EQ(d.gameObject()->scene()->name(), "DontDestroyOnLoad");
  EXPECT_EQ(DataParam::beginShowInter, Clock::LocalNow());
  EXPECT_EQ(DataParam::lastShowInter, Clock::LocalNow());
}

TEST_F(Persistence, LaterCopyDestroysItselfAndLeavesTheFirstAlone) {
  Datacontroller& first = Boot();
  harness->Step();
  // Differs from a new record's 0, so a copy that replaced or reloaded the record would show in
  // the check below.
  first.saveData.currentLevel = 4;
  Log::Capture log;
  ASSERT_TRUE(harness->engine().LoadScene("PersistenceCopy"));
  harness->Step(3);
  // Proves that the second scene really loaded; without it, a count of one controller would also
  // fit a load that did nothing.
  ASSERT_TRUE(harness->Find("Marker"));
  EXPECT_EQ(Datacontroller::instance.get(), &first);
  EXPECT_EQ(CountControllers(harness->engine()), 1);
  EXPECT_EQ(first.saveData.currentLevel, 4);
  EXPECT_EQ(first.urlLevelAndroid, "");
  // The copy's debug switch is off: had it run, the log would be off and it would have sent
  // its own requests.
  EXPECT_TRUE(Log::Enabled());
  EXPECT_FALSE(log.Contains("WWW"));
}

TEST_F(Persistence, ControllerFromTheDebugSwitchOffSilencesTheLog) {
  Harness& h = NewRun();
  // Here the copy's scene comes first, so its controller meets no earlier instance and its debug
  // switch takes effect.
  ASSERT_TRUE(h.Boot("PersistenceCopy"));
  EXPECT_FALSE(Log::Enabled());
  Log::Capture log;
  h.Step();
  EXPECT_TRUE(log.lines().empty());
}

// A decimal comma for C++ streams, whether or not the system has such a C locale installed.
struct CommaNumbers : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

class DecimalCommaLocale : public Persistence {
 protected:
  void SetUp() override {
    // The locale owns the facet and deletes it with its last reference. A locale built this way
    // has no name, so the C library's setting is not sure to follow and is tried separately below.
    std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name))
        break;
    // A stream takes the global locale when it is constructed, so the probe must come after the
    // change.
    std::ostringstream probe;
    probe << 30.5;
    ASSERT_EQ(probe.str(), "30,5");
  }
  // Both settings are process-wide and would otherwise leak into the tests that follow.
  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
};

TEST_F(DecimalCommaLocale, NumbersKeepTheFullStop) {
  EXPECT_EQ(NumberText::ParseDecimal("30.5"), 30.5);
  EXPECT_EQ(NumberText::ParseDecimal("30,5"), std::nullopt);
  EXPECT_EQ(NumberText::FormatDecimal(30.5), "30.5");

  // Up to here the comma was in force and NumberText had to ignore it. After the boot even a plain
  // stream writes a full stop, so the boot itself resets the global locale.
  Boot();
  std::ostringstream streamed;
  streamed << 30.5;
  EXPECT_EQ(streamed.str(), "30.5");
  EXPECT_EQ(std::strtod("30.5", nullptr), 30.5);
  EXPECT_EQ(NumberText::ParseDecimal("30.5"), 30.5);
}

TEST(NumberTextTest, ParsesWholeDecimalTextsOnly) {
  EXPECT_EQ(NumberText::ParseDecimal("-2"), -2.0);
  EXPECT_EQ(NumberText::ParseDecimal("1e3"), 1000.0);
  // The whole text must be a finite number: spaces at either end, trailing letters and a value too
  // large for a double (1e999) all give nullopt.
  for (const char* bad : {"", " 30", "30 ", "thirty", "30.5s", "nan", "inf", "1e999"})
    EXPECT_EQ(NumberText::ParseDecimal(bad), std::nullopt) << bad;
  EXPECT_EQ(NumberText::FormatDecimal(0.1), "0.1");
  EXPECT_EQ(NumberText::FormatDecimal(2), "2");
}

class InterstitialGate : public Persistence {
 protected:
  void SetUp() override {
    controller = &Boot();
    harness->Step();
    begin = DataParam::beginShowInter;
    // Installed after the boot and the first frame, so that Eligible() counts only what the test
    // itself triggers.
    attribution = Attribution::InstallRecorder();
  }
  int Eligible() const {
    return static_cast<int>(
        std::count_if(attribution->events().begin(), attribution->events().end(),
                      [](const auto& e) { return e.name == "af_inters_ad_eligible"; }));
  }
  // The fixed clock moves only when told here (and with frames, which these tests do not run).
  void At(double seconds) {
    Clock::SetForTests({begin.millis + static_cast<int64_t>(seconds * 1000)});
  }
  Datacontroller* controller = nullptr;
  DateTime begin;
  std::shared_ptr<RecordingAttribution> attribution;
};

// The wait is measured from beginShowInter, and exactly 30 s is still too early. A refused call
// moves lastShowInter all the same, to 30 s here. The third call comes 0 s after the second and is
// still eligible, so lastShowInter does not hold the gate shut.
TEST_F(InterstitialGate, OpensOnlyStrictlyAfterTheDelay) {
  At(30);
  controller->ShowInter();
  EXPECT_EQ(Eligible(), 0);
  EXPECT_EQ(DataParam::lastShowInter, begin.AddSeconds(30));

  At(31);
  controller->ShowInter();
  EXPECT_EQ(Eligible(), 1);
  EXPECT_EQ(DataParam::lastShowInter, begin.AddSeconds(31));
  // Until an interstitial really closes, every later opportunity is eligible too.
  controller->ShowInter();
  EXPECT_EQ(Eligible(), 2);
  EXPECT_EQ(DataParam::beginShowInter, begin);
}

TEST_F(InterstitialGate, FollowsTheRemoteDelay) {
  // 45.5 has an exact binary form, so the clock at 45500 ms meets the delay exactly and tests the
  // strict comparison.
  DataParam::timeDelayShowAds = 45.5f;
  At(45.5);
  controller->ShowInter();
  EXPECT_EQ(Eligible(), 0);
  At(45.6);
  controller->ShowInter();
  EXPECT_EQ(Eligible(), 1);
}

TEST_F(InterstitialGate, RemovedAdsCloseItForGood) {
  controller->RemoveAdsFunc();
  At(31);
  controller->ShowInter();
  At(3600);
  controller->ShowInter();
  EXPECT_EQ(Eligible(), 0);
  // Unlike a call that is merely too early, one made after ads are removed leaves even this time
  // untouched.
  EXPECT_EQ(DataParam::lastShowInter, begin);
}

// The saved record reaches the disk at the focus-loss save; a kill right after it loses
// nothing of it, and what changed after it is lost.
TEST_F(Persistence, KilledRightAfterAFocusLossSaveReopensWithTheSavedRecord) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    Datacontroller& d = Boot();
    harness->Step();
    d.saveData.currentLevel = 7;
    d.saveData.tut1 = true;
    d.saveMoreGame.indexClicked = {3};
    harness->engine().SendApplicationFocus(false);
    // Changed after the save and with no further frame, so the reopened record must show 7, not 9.
    d.saveData.currentLevel = 9;
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1)
      _exit(1);
    // The child must end by the signal alone: returning from the test would run the fixture's
    // destructor, which deletes the folder the parent is about to reopen.
    for (;;)
      pause();
  }
  // With the parent's write end closed, a child that dies early makes the read below return 0
  // instead of blocking for good.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  Datacontroller& reopened = Boot();
  EXPECT_EQ(reopened.saveData.currentLevel, 7);
  EXPECT_TRUE(reopened.saveData.tut1);
  EXPECT_EQ(reopened.saveMoreGame.indexClicked, std::vector<int32_t>{3});
}

std::string StoredValue(const std::filesystem::path& dir, const char* key) {
  SettingsStore store(dir);
  return store.GetString(key);
}

TEST_F(Persistence, HeadlessRunOfTheFirstSceneSavesBothRecords) {
  std::string cmd = std::string(INK_BINARY) +
                    " --headless --scene Loading --frames 300 --data-dir " + dir.string() +
                    " >/dev/null 2>&1";
  // The result is a wait status; 0 means that the shell ran the game and it exited with 0.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The run reaches the menu, which counts it.
  EXPECT_EQ(StoredValue(dir, "savedata"),
            R"({"offmusic":false,"offsound":false,"offvibra":false,"removeAds":false,)"
            R"("rated":false,"tut1":false,"tut2":false,"tut3":false,"showHintHand":false,)"
            R"("currentLevel":0,"session":1,"hightestLevel":0,"countVideoForRemoveAds":0})");
  EXPECT_EQ(StoredValue(dir, "savemoregame"), R"({"indexClicked":[]})");
}

TEST_F(Persistence, InterruptAndTerminationSignalsSaveAndQuitCleanly) {
  for (int signal : {SIGINT, SIGTERM}) {
    // One folder per signal, so the second run cannot pass on records the first one saved.
    std::filesystem::path dataDir = dir / std::to_string(signal);
    int log[2];
    ASSERT_EQ(pipe(log), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(log[0]);
      int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(log[1], STDERR_FILENO);
      // The frame count is far too high to be reached, so only the signal ends the run. Its log
      // goes through stderr into the pipe.
      execl(INK_BINARY, INK_BINARY, "--headless", "--scene", "Loading", "--frames", "2000000000",
            "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(log[1]);
    // The catalogue line comes from the controller's scene start: the run is in its frames.
    std::string seen;
    pollfd readable{log[0], POLLIN, 0};
    // Text is gathered across reads because one read may end in the middle of the word. The loop
    // also ends when the pipe closes or stays silent for ten seconds.
    while (seen.find("verrsion:") == std::string::npos && poll(&readable, 1, 10'000) == 1) {
      char buf[256];
      ssize_t n = read(log[0], buf, sizeof buf);
      if (n <= 0)
        break;
      seen.append(buf, static_cast<size_t>(n));
    }
    EXPECT_NE(seen.find("verrsion:"), std::string::npos) << signal;
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    // Closed only after the child has ended; log lines written during its shutdown would otherwise
    // hit a pipe without a reader.
    close(log[0]);
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    EXPECT_EQ(WEXITSTATUS(status), 0) << signal;
    EXPECT_EQ(StoredValue(dataDir, "savemoregame"), R"({"indexClicked":[]})") << signal;
    EXPECT_FALSE(StoredValue(dataDir, "savedata").empty()) << signal;
  }
}

}  // namespace
}  // namespace ink
