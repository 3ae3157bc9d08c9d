/*
 * Connects a controller to its stars' removal and, for the manual rule, counts the stars whose
 * objects are inactive.
 */
#include "gameplay/stars/star_controller.h"

#include "platform/scene/scene_object.h"

#include <algorithm>

namespace Oozeway::Logic::StarRating {

void StarController::Init(const std::vector<GameField::Star*>& stars) {
    levelStars.clear();
    // Old connections end before new ones are made, so a repeated Init does not count one removal
    // twice.
    starsGot.clear();
    for (GameField::Star* star : stars) {
        Platform::Ref<GameField::Star> ref(star);
        // Searched before the star is added, so only an earlier entry counts as a duplicate; a
        // duplicate gets no second connection.
        bool listed = std::find(levelStars.begin(), levelStars.end(), ref) != levelStars.end();
        levelStars.push_back(ref);
        if (star && !listed) {
            starsGot.push_back(
                star->Removed().Connect(Platform::Delegate<void()>(this, &StarController::OnStarGot)));
        }
    }
}

int ManualStarController::Calculate() const {
    int count = 0;
    for (const auto& star : levelStars) {
        if (GameField::Star* s = star.Get(); s && !s->GameObject().ActiveInHierarchy()) {
            ++count;
        }
    }
    return count;
}

} // namespace Oozeway::Logic::StarRating
