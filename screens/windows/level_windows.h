#pragma once

#include "platform/scene/transform.h"

namespace Oozeway::View::Windows {

/// The windows and panels over the level scene, in drawing order: pause, win, lose, choice, the
/// not-enough-energy window (the map's), store, the
/// out-of-resource panel, the loading overlay and the information panel (topmost, so what it tells is
/// read first). Built last on the screen canvas, under its viewers controller. Main thread only.
void BuildLevelWindows(Platform::Transform& screen);

} // namespace Oozeway::View::Windows
