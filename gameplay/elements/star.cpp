/*
 * Spends a star on the first entry and, when a slime made it, sends the picture to the stars view.
 * Removed is raised before the flight starts, so counting the star and freeing its cell do not
 * wait for the animation. The view is used twice: for the target at the start and for the redraw
 * at the end.
 */
#include "gameplay/elements/star.h"

#include "framework/services/container.h"
#include "gameplay/elements/display_services.h"
#include "gameplay/slimes/slime.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace Oozeway::Logic::GameField {

using Framekit::Services::Container;
using Platform::SceneObject;

void Star::Start() {
    GetTransform().SetAsLastSibling();
}

void Star::OnEnter(SceneObject& other) {
    if (used) {
        return;
    }
    if (other.GetComponent<Slimes::Slime>()) {
        removed();
        Sound::GameSounds::Play(Sound::GameSound::StarCollected);
        Platform::Ref<SceneObject> self(GameObject());
        if (Container::Contains<IStarsView>()) {
            auto view = Container::Get<IStarsView>();
            SceneObject* picture = tweenElement ? tweenElement.Get() : &GameObject();
            // The tween holds the view weakly and the star by Ref, since either may be gone before
            // the flight ends.
            std::weak_ptr<IStarsView> weakView = view;
            Platform::Tweens::Move(picture->GetTransform(), view->IncreaseStar(), FLY_SECONDS)
                ->OnComplete([self, weakView] {
                    if (SceneObject* star = self.Get()) {
                        star->SetActive(false);
                    }
                    if (auto v = weakView.lock()) {
                        v->UpdateStars();
                    }
                });
        } else {
            GameObject().SetActive(false);
        }
    }
    // The star's object can stay active during its flight; this flag keeps a second entry from
    // counting it again.
    used = true;
    removed.Clear();
}

} // namespace Oozeway::Logic::GameField
