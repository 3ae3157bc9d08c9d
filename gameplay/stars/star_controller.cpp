#include "gameplay/stars/star_controller.h"

#include "platform/scene/scene_object.h"

namespace Oozeway::Logic::StarRating {

void StarController::Init(const std::vector<GameField::Star*>& stars) {
    levelStars.clear();
    for (GameField::Star* star : stars) {
        levelStars.emplace_back(star);
        if (star) {
            star->Removed() -= Platform::Delegate<void()>(this, &StarController::OnStarGot);
            star->Removed() += Platform::Delegate<void()>(this, &StarController::OnStarGot);
        }
    }
}

void StarController::OnDestroy() {
    for (const auto& star : levelStars) {
        if (GameField::Star* s = star.Get()) {
            s->Removed() -= Platform::Delegate<void()>(this, &StarController::OnStarGot);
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
