#pragma once

#include "platform/math/matrix4.h"
#include "platform/render/color.h"

#include <vector>

namespace Platform {

class Engine;
class Graphic;

/// One graphic to draw, in drawing order, with its world matrix (motion interpolation applied) and the
/// colour inherited from canvas groups.
struct DrawItem {
    Graphic* graphic = nullptr;
    Matrix4 world;
    Color inherited = Color::White();
    /// False when a canvas group above it blocks pointer events.
    bool receivesPointer = true;
};

/// The graphics of every active canvas in drawing order (first drawn first). The renderer draws this
/// list and pointer events hit-test it from the end. Main thread only.
std::vector<DrawItem> CollectDrawList(Engine& engine);

} // namespace Platform
