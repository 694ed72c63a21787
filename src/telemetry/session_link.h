#pragma once

#include <string>

namespace ink::SessionLink {

/// The version of the level catalogue, which prefixes several event names.
std::string CatalogueVersion();
void SetCatalogueVersion(const std::string& version);

/// Minimum seconds between two interstitials (30 at start-up).
float InterstitialInterval();
void SetInterstitialInterval(float seconds);

/// Whether the screens warn whenever the device is offline (off at start-up).
bool InternetWarning();
void SetInternetWarning(bool on);

}  // namespace ink::SessionLink
