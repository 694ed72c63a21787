#include "screens/menu_controller.h"

#include "platform/run_state.h"

namespace ink {

bool MenuController::showSelectLevel = false;
INK_RUN_STATE_RESET([] { MenuController::showSelectLevel = false; });

}  // namespace ink
