#include "support/game/session_fixture.h"

namespace ink::test {

namespace {
HarnessOptions SessionOptions() {
  HarnessOptions o;
  o.resourceRoots = {std::string(INK_TEST_FIXTURES) + "/session"};
  o.frameSeconds = 0.02;
  return o;
}
}  // namespace

SessionFixture::SessionFixture() : harness(SessionOptions()) {
  Web::SetReachableForTests(true);
  harness.Boot("GamePlay");
  SaveData& s = Datacontroller::instance->saveData;
  s.session = 2;
  s.tut1 = s.tut2 = s.tut3 = s.rated = true;
  // The boot scene starts (and the catalogue loads) before a test changes anything.
  harness.Step();
}

GameController& SessionFixture::Play(int level) {
  save().currentLevel = level;
  harness.engine().LoadScene("GamePlay");
  harness.Step(2);  // the switch, then the new scene's start
  return session();
}

}  // namespace ink::test
