// The real game killed (SIGKILL) at spread moments while it plays and saves: every next start must
// find a store that opens without repair and a record that reads whole, with nothing lost that a
// run before had saved.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "data/saved_record_reader.h"
#include "persistence_fixture.h"
#include "platform/base/log.h"
#include "platform/storage/settings_store.h"

namespace ink {
namespace {

using Clocked = std::chrono::steady_clock;

struct GameRun {
  bool finished = false;
  std::string out;
};

// Starts the game with `args` and kills it once `limit` has passed, unless it ended before.
GameRun RunGame(const std::vector<std::string>& args, Clocked::duration limit) {
  int out[2];
  if (pipe(out) != 0)
    return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    close(out[0]);
    std::vector<char*> argv{const_cast<char*>(INK_BINARY)};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(INK_BINARY, argv.data());
    _exit(127);
  }
  close(out[1]);
  GameRun run;
  int status = 0;
  auto deadline = Clocked::now() + limit;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (Clocked::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    run.out.append(buf, static_cast<size_t>(n));
  close(out[0]);
  return run;
}

class KilledRuns : public test::PersistenceTest {
 protected:
  /// The record as the next start finds it, after checking that the store opens as it is.
  SaveData NextStartFinds() {
    Log::Capture log;
    SettingsStore store(dir);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(store.KeysWithPrefix("savedata.unreadable.").empty());
    SavedRecordReading reading = ReadSavedRecord(store.GetString("savedata"));
    EXPECT_FALSE(reading.Damaged()) << store.GetString("savedata");
    return reading.record;
  }

  std::vector<std::string> PlayNext(int level) {
    return {"--headless",          "--data-dir", dir.string(), "--level",
            std::to_string(level), "--stroke",   "hint",       "--report"};
  }
  std::vector<std::string> ToTheMenu() {
    return {"--headless", "--data-dir", dir.string(), "--scene", "Loading", "--frames", "300"};
  }
};

TEST_F(KilledRuns, EveryStartAfterAKillFindsTheStoreWholeAndTheSavedProgressKept) {
  // Well inside the built-in catalogue, which later runs then replay.
  constexpr int kLastLevelPlayed = 12;
  constexpr int kRuns = 30;
  // Two first runs that are not killed measure how long one lasts (the shorter, once the files
  // are warm), so that the kills fall all over a run however fast the machine is.
  Clocked::duration length = Clocked::duration::max();
  for (int level : {1, 2}) {
    auto started = Clocked::now();
    ASSERT_TRUE(RunGame(PlayNext(level), std::chrono::seconds(60)).finished);
    length = std::min(length, Clocked::now() - started);
  }
  SaveData saved = NextStartFinds();
  ASSERT_EQ(saved.hightestLevel, 2);

  int killed = 0, finished = 0;
  for (int i = 0; i < kRuns; ++i) {
    bool menu = i % 3 == 2;
    int level = std::min(saved.hightestLevel + 1, kLastLevelPlayed);
    // Spread over 0 to 1.3 run lengths, in an order that mixes early and late kills.
    auto limit = length * ((i * 7) % kRuns) * 13 / (10 * kRuns);
    GameRun run = RunGame(menu ? ToTheMenu() : PlayNext(level), limit);
    SCOPED_TRACE("run " + std::to_string(i) +
                 (menu ? " to the menu" : " of level " + std::to_string(level)));
    (run.finished ? finished : killed)++;

    SaveData now = NextStartFinds();
    EXPECT_GE(now.hightestLevel, saved.hightestLevel);
    EXPECT_GE(now.session, saved.session);
    if (run.out.find(R"("result":"won")") != std::string::npos) {
      EXPECT_GE(now.hightestLevel, level);
    }
    if (menu && run.finished) {
      EXPECT_EQ(now.session, saved.session + 1);
    }
    saved = now;
  }
  EXPECT_GE(killed, kRuns / 4);
  EXPECT_GT(finished, 0);
  EXPECT_GT(saved.hightestLevel, 2);
}

}  // namespace
}  // namespace ink
