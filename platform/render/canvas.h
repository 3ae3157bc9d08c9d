#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Platform {

/// The logical screen: a portrait canvas of 720 × 1280 units, origin lower left. Every host maps its
/// output (window, offscreen picture) onto it, so input positions, widget layout and drawing share it.
class Screen {
public:
    static constexpr int Width() { return 720; }
    static constexpr int Height() { return 1280; }
    static constexpr Vector2 Size() { return {720.0f, 1280.0f}; }
};

/// A root of drawing: every Graphic under an active Canvas is drawn, in hierarchy order, and canvases are
/// drawn in ascending sorting order (then creation order). A screen-space canvas lays its own transform
/// over the whole logical screen; a world canvas leaves its transform to the scene. A canvas below
/// another canvas is drawn as part of the outer one. Main thread only.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpace, World };

    explicit Canvas(RenderMode mode = RenderMode::ScreenSpace, int sortingOrder = 0)
        : mode(mode), sortingOrder(sortingOrder) {}

    RenderMode Mode() const { return mode; }
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }

protected:
    void Awake() override;

private:
    RenderMode mode;
    int sortingOrder;
};

/// Scales a screen-space canvas's content designed for a reference resolution onto the logical screen
/// (both 720 × 1280 by default, so the factor is 1). Applied when it wakes and when the reference changes.
class CanvasScaler : public Component {
public:
    explicit CanvasScaler(Vector2 referenceResolution = Screen::Size())
        : referenceResolution(referenceResolution) {}
    Vector2 ReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(Vector2 value);
    /// The factor from reference units to screen units (fit inside, as the window letterbox does).
    float ScaleFactor() const;

protected:
    void Awake() override { Apply(); }

private:
    void Apply();
    Vector2 referenceResolution;
};

/// Fades and gates a whole subtree: its alpha multiplies every graphic below, and with blocksRaycasts or
/// interactable off, nothing below receives pointer events.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace Platform
