#pragma once

#include <string>
#include <string_view>

namespace ink {

/// One base address that stands in for every server address the scenes name, so that authors
/// and testers can run the game against a folder of their own without editing a scene.
namespace ServerBase {

/// Whether `base` can stand in: an http:// or https:// address with a host.
bool IsUsable(std::string_view base);
/// Points every server of the game at files under `base` for the rest of the process; empty
/// gives the scenes their own addresses back.
void Set(std::string base);
/// `sceneAddress`, or `file` under the base when one is set.
std::string Address(const std::string& sceneAddress, std::string_view file);

}  // namespace ServerBase

}  // namespace ink
