#pragma once

#include <functional>
#include <string>

namespace ink {

/// What the game knows about itself, and the one way it hands a link to the platform.
namespace AppInfo {

/// The project version the build was made from, e.g. "0.1.0".
std::string Version();
/// Reverse-domain identifier of the game, for stores and per-app platform folders.
std::string PackageId();

/// Opens `url` in the player's browser. Only well-formed http:// and https:// addresses are
/// passed on; anything else is refused with a diagnostic line. False when refused or when the
/// platform could not start a browser.
bool OpenUrl(const std::string& url);

/// Makes OpenUrl hand accepted addresses to `opener` instead of the platform; an empty function
/// restores the platform. Cleared by each run-state reset.
void SetUrlOpenerForTests(std::function<void(const std::string&)> opener);

}  // namespace AppInfo

}  // namespace ink
