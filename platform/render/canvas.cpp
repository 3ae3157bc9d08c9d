/*
 * Places screen-space content by writing rectangle layouts into the transform. A canvas takes the
 * whole logical screen as its rectangle when it wakes, while a scaler keeps the rectangle at its
 * reference size and fits it to the screen by scale and offset.
 */
#include "platform/render/canvas.h"

#include "platform/scene/scene_object.h"

#include <algorithm>

namespace Platform {

void Canvas::Awake() {
    if (mode != RenderMode::ScreenSpace) {
        return;
    }
    Transform& t = GetTransform();
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.pivot = {0, 0};
    layout.anchoredPosition = {0, 0};
    layout.sizeDelta = Screen::Size();
    t.SetLayout(layout);
    t.SetLocalPosition({0, 0, 0});
}

void CanvasScaler::SetReferenceResolution(Vector2 value) {
    referenceResolution = value;
    Apply();
}

float CanvasScaler::ScaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1;
    }
    // The smaller ratio makes both sides fit: a 1440 × 1280 reference gives min(0.5, 1) = 0.5, and
    // Apply then offsets it by (0, 320).
    return std::min(Screen::Size().x / referenceResolution.x, Screen::Size().y / referenceResolution.y);
}

void CanvasScaler::Apply() {
    Transform& t = GetTransform();
    float k = ScaleFactor();
    RectLayout layout = t.Layout();
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.pivot = {0, 0};
    layout.sizeDelta = referenceResolution;
    // Centre the scaled reference area on the screen, as the letterbox centres the screen in a window.
    layout.anchoredPosition = (Screen::Size() - referenceResolution * k) / 2;
    t.SetLayout(layout);
    t.SetLocalScale({k, k, 1});
}

} // namespace Platform
