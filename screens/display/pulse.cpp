/*
 * Turns accumulated unscaled time into a scale each frame, so the pulse continues while game time
 * is stopped.
 */
#include "screens/display/pulse.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <cmath>
#include <numbers>

namespace Oozeway::View::Gui {

void Pulse::Start() {
    baseScale = GetTransform().LocalScale().x;
}

void Pulse::Update() {
    elapsed += GameObject().GetEngine().GetTime().unscaledDeltaTime;
    // Runs smoothly from 0 to 1 and back: with a period of 1.2, 0.6 s gives 1 and 1.2 s gives 0.
    double swing = (1 - std::cos(2 * std::numbers::pi * elapsed / period)) / 2;
    float scale = baseScale * (1 + (amplitude - 1) * static_cast<float>(swing));
    GetTransform().SetLocalScale({scale, scale, 1});
}

} // namespace Oozeway::View::Gui
