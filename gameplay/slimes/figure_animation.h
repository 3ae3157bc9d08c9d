#pragma once

#include "platform/core/event.h"
#include "platform/render/color.h"

#include <string>
#include <string_view>

namespace Oozeway::Logic::Slimes {

/// The skeletal animation of a figure (slimes, teleports), found on the figure object. The animation
/// layer implements it; figures without one are squashed and moved but not animated. Main thread only.
class IFigureAnimation {
public:
    virtual ~IFigureAnimation() = default;
    /// Clears every animation track.
    virtual void ClearTracks() = 0;
    /// Plays the named animation on the first track, looping or once.
    virtual void PlayAnimation(std::string_view name, bool loop) = 0;
    /// Raised when an animation completes (each pass of a looping one) with its name.
    virtual Platform::Event<const std::string&>& AnimationComplete() = 0;
    /// Horizontal mirroring of the whole figure.
    virtual void SetMirrored(bool mirrored) = 0;
    virtual bool Mirrored() const = 0;
    /// Tints every slot of the skeleton except the one named `exceptSlot`.
    virtual void TintSlots(Platform::Color color, std::string_view exceptSlot) = 0;
};

/// The thought bubble over a slime (its view component implements it). Main thread only.
class IThoughtBubble {
public:
    virtual ~IThoughtBubble() = default;
    /// Opens the bubble, or closes it when it is showing.
    virtual void Show() = 0;
    /// Hides it at once.
    virtual void Hide() = 0;
};

} // namespace Oozeway::Logic::Slimes
