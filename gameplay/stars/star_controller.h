#pragma once

#include "framework/view/displayable.h"
#include "gameplay/elements/star.h"
#include "platform/scene/component.h"

#include <vector>

namespace Oozeway::Logic::StarRating {

/// Counts the stars collected in a level; the level controller reads Calculate() as the level's rating.
/// A scene component of the level scene; which subclass a level uses is scene data.
class StarController : public Platform::Component, public Framekit::View::Displayable {
public:
    /// The level's stars; subscribes OnStarGot to each star's Removed (once, however often it is called).
    void Init(const std::vector<GameField::Star*>& stars);
    /// A star was entered by a slime.
    void OnStarGot() { ++removedStarsCounter; }
    /// The level's star count by this controller's rule.
    virtual int Calculate() const = 0;

protected:
    std::vector<Platform::Ref<GameField::Star>> levelStars;
    int removedStarsCounter = 0;

private:
    // One per star, ending with the controller.
    std::vector<Platform::ScopedConnection> starsGot;
};

/// Counts the level's stars whose objects are no longer active: a star counts once its flight to the
/// stars view has ended.
class ManualStarController final : public StarController {
public:
    FRAMEKIT_DIRECT_BASE(StarController)
    int Calculate() const override;
};

/// Counts stars from the moment a slime enters them.
class MultiplierStarController final : public StarController {
public:
    FRAMEKIT_DIRECT_BASE(StarController)
    int Calculate() const override { return removedStarsCounter; }
};

} // namespace Oozeway::Logic::StarRating
