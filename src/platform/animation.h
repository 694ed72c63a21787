#pragma once

// The game's two animation players: named states for UI panels, and skeletons with tracks.
#include "platform/alpha_group.h"
#include "platform/skeleton_player.h"
#include "platform/state_player.h"
