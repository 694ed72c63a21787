#pragma once

#include "platform/harness.h"

namespace ink::test {

/// Harness options whose resources include the test fixtures.
inline HarnessOptions FixtureOptions() {
  HarnessOptions o;
  o.resourceRoots = {INK_TEST_FIXTURES};
  return o;
}

}  // namespace ink::test
