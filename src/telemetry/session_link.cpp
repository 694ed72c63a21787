/*
 * Holds three process-wide settings in file-local variables, each reached through a plain getter
 * and setter that neither check nor convert the value.
 */
#include "telemetry/session_link.h"

#include "platform/run_state.h"

namespace ink::SessionLink {

namespace {
std::string catalogue_version = "0.1";
float interstitial_interval = 30;
bool internet_warning = false;
// These repeat the initial values above, so a changed default has to be changed in both places.
INK_RUN_STATE_RESET([] {
  catalogue_version = "0.1";
  interstitial_interval = 30;
  internet_warning = false;
});
}  // namespace

std::string CatalogueVersion() {
  return catalogue_version;
}
void SetCatalogueVersion(const std::string& version) {
  catalogue_version = version;
}
float InterstitialInterval() {
  return interstitial_interval;
}
void SetInterstitialInterval(float seconds) {
  interstitial_interval = seconds;
}
bool InternetWarning() {
  return internet_warning;
}
void SetInternetWarning(bool on) {
  internet_warning = on;
}

}  // namespace ink::SessionLink
