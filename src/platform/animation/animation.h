#pragma once

// animation: the state player of UI panels and the skeletal player, both loaded from JSON.
// Uses base, core, content, render and ui.

// The game's two animation players: named states for UI panels, and skeletons with tracks.
#include "platform/animation/skeleton_player.h"
#include "platform/animation/state_player.h"
#include "platform/render/alpha_group.h"
