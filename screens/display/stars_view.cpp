/*
 * Serves two sides of the star display: flying stars ask IncreaseStar where to land, while
 * UpdateStars fills slots from the controller's own count. The two are independent, so handing out
 * a position fills nothing.
 */
#include "screens/display/stars_view.h"

#include "framework/services/container.h"
#include "platform/scene/scene_object.h"

namespace Oozeway::View::Gui {

void StarsView::Awake() {
    BaseTargetViewer<Logic::StarRating::StarController>::Awake();
    Framekit::Services::Container::AddOrReplace(static_cast<Logic::GameField::IStarsView&>(*this));
}

void StarsView::Show(Logic::StarRating::StarController* controller) {
    BaseTargetViewer<Logic::StarRating::StarController>::Show(controller);
    UpdateStars();
}

Platform::Vector3 StarsView::IncreaseStar() {
    Platform::Vector3 position{};
    if (currentIndex < stars.size()) {
        if (Platform::SceneObject* slot = stars[currentIndex].Get()) {
            position = slot->GetTransform().Position();
        }
    }
    // Advances even when the slot is missing, so each star uses up one index; with three slots the
    // fourth call gets the zero position.
    ++currentIndex;
    return position;
}

void StarsView::UpdateStars() {
    Logic::StarRating::StarController* controller = Target();
    if (!controller) {
        return;
    }
    int n = controller->Calculate();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (Platform::SceneObject* slot = stars[i].Get()) {
            // A count of 2 fills slots 0 and 1 and clears the rest. The signed comparison makes a
            // negative count clear them all.
            slot->SetActive(static_cast<int>(i) < n);
        }
    }
}

} // namespace Oozeway::View::Gui
