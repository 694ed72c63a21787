#include "audio/vibration.h"

#include "data/datacontroller.h"
#include "platform/audio/haptics.h"
#include "platform/base/log.h"

namespace ink {

void VibrateUnlessOff() {
  Datacontroller* data = Datacontroller::instance.get();
  if (!data) {
    LogError("vibration: no persistence controller; the vibration setting is not known");
    return;
  }
  if (!data->saveData.offvibra)
    Haptics::PulseMedium();
}

}  // namespace ink
