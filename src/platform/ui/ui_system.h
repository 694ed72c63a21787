#pragma once

namespace ink {

class Engine;

/// Fits every root canvas to the screen and keeps the UI rectangles laid out; the UI system
/// runs it before input is dispatched and the renderer before drawing.
void LayoutCanvases(Engine& engine);

}  // namespace ink
