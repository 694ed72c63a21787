#pragma once

// The game's two animation players: named states for UI panels, and skeletons with tracks.
#include "platform/animation/skeleton_player.h"
#include "platform/animation/state_player.h"
#include "platform/render/alpha_group.h"
