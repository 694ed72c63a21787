#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/datacontroller.h"
#include "platform/host/harness.h"
#include "platform/storage/settings_store.h"

namespace ink::test {

/// A user data folder that outlives the boots of one test, so that a test can restart the game
/// on the same settings store.
class PersistenceTest : public ::testing::Test {
 protected:
  PersistenceTest() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "inkguard-data-XXXXXX").string();
    if (mkdtemp(pattern.data()))
      dir = pattern;
  }
  ~PersistenceTest() override {
    harness.reset();
    std::filesystem::remove_all(dir);
  }

  /// Ends the run and empties the data folder, for a case that must not see the ones before.
  void ForgetEverything() {
    harness.reset();
    std::filesystem::remove_all(dir);
  }

  /// A fresh run of the game on `dir`; nothing is booted yet.
  Harness& NewRun() {
    harness.reset();
    HarnessOptions o;
    o.dataDir = dir;
    o.resourceRoots = {INK_TEST_FIXTURES};
    harness = std::make_unique<Harness>(o);
    return *harness;
  }

  /// A fresh run with `savedata` stored (unless absent), booted on the persistence scene.
  Datacontroller& Boot(const std::optional<std::string>& savedata = std::nullopt) {
    Harness& h = NewRun();
    if (savedata)
      h.store().SetString("savedata", *savedata);
    EXPECT_TRUE(h.Boot("Persistence"));
    EXPECT_TRUE(Datacontroller::instance);
    return *Datacontroller::instance;
  }

  std::filesystem::path dir;
  std::unique_ptr<Harness> harness;
};

}  // namespace ink::test
