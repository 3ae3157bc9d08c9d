/*
 * Assembles the random-level screen on top of the ordinary level scene: the shared parts come
 * first, then the objects that generate a level, then a row of switches and a button for another
 * level. Nothing is generated here, because the initializer does that when it starts, from the
 * references stored in it during the build. The switches write flags that outlive the scene, so a
 * change shows only in the next level, after the button has loaded the scene again.
 */
#include "screens/generated_level/random_level_scene.h"

#include "framework/loaders/scenes_loader.h"
#include "platform/render/canvas.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "screens/display/undo_button_viewer.h"
#include "screens/generated_level/field_objects_creator.h"
#include "screens/generated_level/level_generator_initializer.h"
#include "screens/level_template/level_template_scene.h"

namespace Oozeway::Screens {
namespace {

using namespace Platform::Kit;
using Platform::Ref;
using Platform::SceneObject;

/// One switch of the row: its name, and the toggle's check mark, the "on" half of the switch picture.
Platform::Toggle& Switch(Platform::Transform& row, const char* id, float x, const char* name) {
    // The panel takes the taps for the whole 220 by 64 box, so the label counts as part of the
    // switch as well as the picture.
    SceneObject& object =
        Identify(Panel(row, "", At(Anchor::Center, {x, 0}, {220, 64}), "UI/counter", Taps::Block), id);
    Platform::Transform& t = object.GetTransform();
    Label(t, name, At(Anchor::Left, {70, 0}, {130, 56}), 28);
    Picture(t, "UI/toggle_off", At(Anchor::Right, {-44, 0}, {76, 40}));
    auto& toggle = object.AddComponent<Platform::Toggle>();
    // The "on" picture lies exactly over the "off" one, so showing or hiding this one graphic is
    // enough to flip the switch; both must keep the same place and size.
    toggle.SetGraphic(&Picture(t, "UI/toggle_on", At(Anchor::Right, {-44, 0}, {76, 40})).GameObject());
    return toggle;
}

/// Loads the scene again: a new level from the switches as they stand.
struct NewLevel : Platform::Component {
    // The flags are static members of TestLevelGeneratorInitializer, so the initializer of the
    // reloaded scene reads the values the old switches left.
    void Load() { Services::ScenesLoader::LoadScene(RandomLevelScene::NAME, true); }
};

} // namespace

void RandomLevelScene::Build(Platform::Engine& engine) {
    LevelTemplateScene::Parts parts = LevelTemplateScene::BuildParts(engine);
    Platform::Transform& screen = parts.canvas.GetTransform();

    auto& creator =
        engine.CreateObject("FieldObjectsCreator").AddComponent<Logic::LevelGenerator::FieldObjectsCreator>();
    creator.fieldObjectsParent = Ref<SceneObject>(parts.items);
    auto& initializer =
        engine.CreateObject("LevelInitializer").AddComponent<Logic::TestLevelGeneratorInitializer>();
    // Without this reference the initializer chooses a generator but builds no field.
    initializer.fieldObjectsCreator = Ref<Logic::LevelGenerator::FieldObjectsCreator>(creator);
    initializer.grid = Ref<SceneObject>(parts.grid);
    initializer.inputBlocker = Ref<SceneObject>(parts.blocker);
    initializer.canvas = Ref<Platform::Canvas>(*parts.canvas.GetComponent<Platform::Canvas>());
    initializer.destroyerSlimeCreator = Ref<Logic::DestroyerSlimeCreator>(parts.creator);
    initializer.buttonViewers = {typeid(View::Gui::UndoButtonViewer)};

    // A generated level has no stars and no limits: the switches take the row of its counters.
    Platform::Transform& row =
        Panel(screen, "RandomLevelSwitches", At(Anchor::Top, {0, 250}, {720, 64})).GetTransform();
    // Centres 236 apart with boxes 220 wide leave gaps of 16, and the outer edges at -346 and 346
    // stay inside the 720 wide row.
    Platform::Toggle& several = Switch(row, SEVERAL_SLIMES_ID, -236, "Slimes");
    Platform::Toggle& collisions = Switch(row, COLLISIONS_ID, 0, "Collide");
    Platform::Toggle& teleports = Switch(row, TELEPORTS_ID, 236, "Portals");
    initializer.severalSlimeToggle = Ref<Platform::Toggle>(several);
    initializer.collisionToggle = Ref<Platform::Toggle>(collisions);
    initializer.teleportToggle = Ref<Platform::Toggle>(teleports);
    Ref<Logic::TestLevelGeneratorInitializer> self(initializer);
    // The handlers hold a Ref and look it up at each change, so a toggle that fires after the
    // initializer is gone does nothing.
    several.onValueChanged += [self](bool on) {
        if (auto* i = self.Get()) {
            i->OnSwitchSeveralSlimesToggle(on);
        }
    };
    collisions.onValueChanged += [self](bool on) {
        if (auto* i = self.Get()) {
            i->OnSwitchCollisionToogle(on);
        }
    };
    teleports.onValueChanged += [self](bool on) {
        if (auto* i = self.Get()) {
            i->OnSwitchTeleportToggle(on);
        }
    };
    Platform::Button& fresh =
        Button(screen, NEW_ID, At(Anchor::TopRight, {-70, 160}, {120, 92}), "UI/button_green");
    Label(fresh.GetTransform(), "New", Fill(), 36);
    auto& newLevel = fresh.GameObject().AddComponent<NewLevel>();
    OnClick(fresh, newLevel, &NewLevel::Load);
}

} // namespace Oozeway::Screens
