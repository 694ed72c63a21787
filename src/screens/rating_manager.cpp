/*
 * Drives the rating prompt: pressing a star only records the choice in starSlect and redraws the
 * stars from it, and nothing is acted on until BtnConfirmRate reads that value and hides the
 * prompt.
 */
#include "screens/rating_manager.h"

#include "platform/base/app_info.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"

namespace ink {

INK_REGISTER_COMPONENT(RatingManager);

void RatingManager::Fields(FieldVisitor& v) {
  PopUpProperties::Fields(v);
  v.Field("lstStar", lstStar);
  v.Field("starSlect", starSlect);
  v.Field("storeHost", storeHost);
}

bool RatingManager::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<RatingManager> table{
      {"DisplayStar", &RatingManager::DisplayStar},
      {"BtnSlectStar", &RatingManager::BtnSlectStar},
      {"BtnConfirmRate", &RatingManager::BtnConfirmRate}};
  return table.Call(*this, op, arg) || PopUpProperties::CallOperation(op, arg);
}

std::string RatingManager::StorePageUrl(const std::string& host, const std::string& packageId) {
  return "https://" + host + "/store/apps/details?id=" + packageId;
}

void RatingManager::DisplayStar() {
  // Entries count from zero and starSlect from one, so 3 lights entries 0, 1 and 2, and 0 lights
  // none. The signed cast keeps a negative count from comparing as a huge unsigned number.
  for (size_t i = 0; i < lstStar.size(); ++i)
    if (lstStar[i])
      lstStar[i]->SetActive(static_cast<int32_t>(i) < starSlect);
}

void RatingManager::BtnSlectStar(int type) {
  starSlect = type;
  DisplayStar();
}

void RatingManager::BtnConfirmRate() {
  // With five stars but no store host, the error is logged and the prompt still closes.
  if (starSlect == kStarsForStore) {
    if (storeHost.empty())
      LogError("RatingManager on '{}': no store host, the store page is not opened", name());
    else
      AppInfo::OpenUrl(StorePageUrl(storeHost, AppInfo::PackageId()));
  }
  gameObject()->SetActive(false);
}

}  // namespace ink
