#pragma once

struct SDL_Window;

namespace ink {

/// Puts the game's icon on the window (its title bar, the task switcher); without the icon
/// among the resources the window keeps the system's and a diagnostic line says why.
void SetWindowIcon(SDL_Window* window);

}  // namespace ink
