#pragma once

#include <functional>
#include <vector>

namespace bv {

class Canvas;
class Engine;
class GameObject;

/// The canvases that are not inside another canvas, active in the hierarchy, in drawing
/// order (ascending sort order; equal orders keep load order).
std::vector<const Canvas*> RootCanvases(const Engine& engine);

/// Calls `visit` for every object of every root canvas that is active in the hierarchy,
/// parents before children and siblings in order: the order in which the UI is drawn
/// (later objects are on top).
void VisitUiInDrawOrder(const Engine& engine,
                        const std::function<void(const GameObject&, const Canvas&)>& visit);

}  // namespace bv
