#include "ads/app_open_ad_manager.h"

#include "platform/base/run_state.h"

namespace ink {

bool AppOpenAdManager::ResumeFromAds = false;
INK_RUN_STATE_RESET([] { AppOpenAdManager::ResumeFromAds = false; });

}  // namespace ink
