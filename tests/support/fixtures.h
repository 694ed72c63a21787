#pragma once

#include "platform/host/harness.h"

namespace ink::test {

/// Harness options whose resources include the test fixtures, stepping `frameSeconds` a frame.
inline HarnessOptions FixtureOptions(double frameSeconds = 1.0 / 60.0) {
  HarnessOptions o;
  o.resourceRoots = {INK_TEST_FIXTURES};
  o.frameSeconds = frameSeconds;
  return o;
}

}  // namespace ink::test
