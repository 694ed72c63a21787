#pragma once

#include <functional>

namespace ink {

/// The device's vibration.
namespace Haptics {

/// One short pulse of medium strength. On the desktop: a rumble of the first connected game
/// controller; nothing when none is connected.
void PulseMedium();

/// Makes PulseMedium call `recorder` instead of the device; an empty function restores the
/// device. Cleared by each run-state reset.
void SetPulseRecorderForTests(std::function<void()> recorder);

}  // namespace Haptics

}  // namespace ink
