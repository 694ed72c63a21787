#pragma once

#include <string>
#include <vector>

#include "authoring/level_rules.h"

namespace ink {

/// Rules of the shooters, portals, teleport pads, enemies, breakables and force zones of the
/// level `path`: every link they need is set (a shooter's shot template, waiting inactive; an
/// armed portal's exit point; a pad's landing and carrier; an animated shooter's figure with its
/// "Shoot" animation; a fan zone's fan; a seesaw's hinge), a bullet is named as one, a
/// breakable's figure has each "Nut" crack and the break it will play, fan zones, spring pads and
/// turn zones have a trigger, and each sits on a layer that meets what it acts on (armed hazards
/// on Default, released lines on Drawing).
std::vector<RuleProblem> CheckActorRules(const std::string& path);

}  // namespace ink
