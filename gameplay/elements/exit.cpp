/*
 * Feeds a slime the sweet of its own colour. OnEnter turns away other visitors, puts the slime on
 * the exit point and tells it to exit, then takes away the wall piece and raises Removed, on which
 * a cell holding the exit lets go of it. Two tweens then run side by side: the picture's flight to
 * the sweets panel and the sinking of the parent object.
 */
#include "gameplay/elements/exit.h"

#include "framework/services/container.h"
#include "gameplay/elements/display_services.h"
#include "gameplay/elements/obstacle.h"
#include "gameplay/slimes/islime.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace Oozeway::Logic::GameField {

using Framekit::Services::Container;
using Platform::SceneObject;
using Platform::Tweens;

void Exit::OnEnter(SceneObject& other) {
    auto* slime = other.GetComponent<Slimes::ISlime>();
    if (!slime || slime->Color() != color) {
        return;
    }
    // An eaten exit stays eaten should its wall piece ever come back active (it carries this exit), or
    // one sweet would be counted twice.
    if (!isObstacle) {
        return;
    }
    Platform::Transform* parent = GetTransform().Parent();
    if (parent) {
        parent->SetSiblingIndex(other.GetTransform().GetSiblingIndex());
    }
    Sound::GameSounds::Play(Sound::GameSound::GateSound);
    if (SceneObject* point = exitPoint.Get()) {
        other.GetTransform().SetPosition(point->GetTransform().Position());
    }
    slime->Exit();
    // Cleared before the wall piece goes, so a handler of Destroyed that asks the exit already
    // finds it no obstacle.
    isObstacle = false;
    if (Obstacle* wall = GameObject().GetComponentInParent<Obstacle>()) {
        wall->Deactivate();
    }
    Remove();
    SceneObject* picture = tweenElement.Get();
    if (picture && Container::Contains<ISweetsPanel>()) {
        auto panel = Container::Get<ISweetsPanel>();
        picture->GetTransform().SetLocalScale({0, 0, 0});
        // Held as a Ref because the parent may be gone by the time the flight ends, a second
        // later.
        Platform::Ref<SceneObject> parentObject(parent ? &parent->GameObject() : nullptr);
        Tweens::Move(picture->GetTransform(), panel->ViewerPosition(color), FLY_SECONDS)
            ->OnComplete([parentObject] {
                if (SceneObject* p = parentObject.Get()) {
                    p->SetActive(false);
                }
            });
    }
    if (parent) {
        Platform::Vector3 local = parent->LocalPosition();
        // The target is relative to the present height: from local y 100 the object sinks to 80.
        Tweens::LocalMoveY(*parent, local.y - SINK_UNITS, SINK_SECONDS);
    }
}

} // namespace Oozeway::Logic::GameField
