#pragma once

namespace Oozeway::Logic::Slimes {

/// The thought bubble over a slime, found on the slime's object or its children (its view component
/// implements it); without one the slime shows no bubble. Main thread only.
class IThoughtBubble {
public:
    virtual ~IThoughtBubble() = default;
    /// Opens the bubble, or closes it when it is showing.
    virtual void Show() = 0;
    /// Hides it at once.
    virtual void Hide() = 0;
};

} // namespace Oozeway::Logic::Slimes
