#pragma once

namespace ink {

/// The game's one vibration request: a medium-impact pulse unless the player switched
/// vibration off (`offvibra` of the saved record). Without a persistence controller the
/// setting is unknown and nothing vibrates.
void VibrateUnlessOff();

}  // namespace ink
