#pragma once

#include "framework/services/container.h"
#include "platform/math/vector.h"
#include "rules/slime_color.h"

namespace Oozeway::Logic::GameField {

/// The in-level display's sweets panel, registered in the Container under this type while a level is
/// shown. Exits fly their picture to it; without it they skip the flight.
class ISweetsPanel : public Framekit::Services::IService {
public:
    std::type_index ServiceType() const override { return typeid(ISweetsPanel); }
    /// World position of the counter that shows this colour's sweets (the panel's colour view, whose
    /// own look-up by colour returns the view itself).
    virtual Platform::Vector3 ViewerPosition(Slimes::SlimeColor color) = 0;
};

/// The in-level display's stars view, registered in the Container under this type while a level is
/// shown. Stars fly to it; without it a collected star vanishes at once.
class IStarsView : public Framekit::Services::IService {
public:
    std::type_index ServiceType() const override { return typeid(IStarsView); }
    /// Makes room for one more star and returns the world position it flies to.
    virtual Platform::Vector3 IncreaseStar() = 0;
    /// Redraws the stars after a flight ended.
    virtual void UpdateStars() = 0;
};

} // namespace Oozeway::Logic::GameField
