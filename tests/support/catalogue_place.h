#pragma once

namespace ink::test {

/// The 1-based place at which the built-in catalogue plays the template "AllLevel/level<prefab>",
/// so that a test about one level keeps meaning that level however the catalogue is ordered.
/// Fails the calling test (and returns 0) when the catalogue does not list the template once.
int CataloguePlaceOf(int prefab);

}  // namespace ink::test
