#pragma once

#include "framework/view/viewer.h"
#include "gameplay/elements/display_services.h"
#include "gameplay/stars/star_controller.h"

#include <vector>

namespace Oozeway::View::Gui {

/// The star slots of a level, filled as collected stars arrive: the stars' flight target, registered in
/// the Container under IStarsView when it wakes. The level may hold at most as many stars as there are
/// slots. Main thread only.
class StarsView : public Framekit::View::BaseTargetViewer<Logic::StarRating::StarController>,
                  public Logic::GameField::IStarsView {
public:
    /// The filled pictures of the slots, in order.
    std::vector<Platform::Ref<Platform::SceneObject>> stars;

    using BaseTargetViewer<Logic::StarRating::StarController>::Show;
    void Show(Logic::StarRating::StarController* controller) override;
    /// The world position of the next slot (zero when there is none) and moves on to the one after.
    Platform::Vector3 IncreaseStar() override;
    /// Slot i is filled exactly when i is below the controller's count.
    void UpdateStars() override;

protected:
    void Awake() override;

private:
    std::size_t currentIndex = 0;
};

} // namespace Oozeway::View::Gui
