/*
 * Builds one panel with four hidden pages and shows one page at a time. Build fills the page
 * references from a table, the public calls pass one of those references to Show, and Show opens
 * the panel and switches all four pages. Close hides only the panel, since the next Show sets the
 * pages anew.
 */
#include "screens/handlers/out_of_panel.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "screens/windows/window_parts.h"

#include <array>

namespace Oozeway::Logic {

namespace {

void SetActive(const Platform::Ref<Platform::SceneObject>& object, bool active) {
    if (Platform::SceneObject* o = object.Get()) {
        o->SetActive(active);
    }
}

} // namespace

OutOfPanel& OutOfPanel::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    View::Windows::MessagePanel parts = View::Windows::BuildMessagePanel(parent, ID, {600, 560}, "Oops!");
    Platform::Transform& box = parts.box;
    auto& out = parts.holder.AddComponent<OutOfPanel>();
    out.panel = Platform::Ref<Platform::SceneObject>(parts.root);
    struct Content {
        // Refers to the component's own field, so the assignment at the end of the loop fills that
        // field directly, even though the table is const.
        Platform::Ref<Platform::SceneObject>& slot;
        const char* icon;
        const char* text;
    };
    const std::array contents{
        Content{out.hintsObj, "Icons/Hints-C", "No hints left"},
        Content{out.undoObj, "Icons/Undo", "No undo moves left"},
        Content{out.slimeObj, "Icons/white-slime128\u0445128", "No destroyer slimes left"},
        Content{out.energyObj, "Icons/Molniya", "No energy left"}};
    for (const Content& content : contents) {
        Platform::SceneObject& page = Panel(box, "Content", At(Anchor::Top, {0, 170}, {520, 260}));
        Picture(page.GetTransform(), content.icon, At(Anchor::Top, {0, 60}, {120, 120}));
        Label(page.GetTransform(), content.text, At(Anchor::Top, {0, 180}, {520, 60}), 38,
              Platform::Kit::INK);
        page.SetActive(false);
        content.slot = Platform::Ref<Platform::SceneObject>(page);
    }
    OnClick(View::Windows::CaptionButton(box, CLOSE_ID, At(Anchor::Bottom, {0, -80}, {300, 100}),
                                         "UI/button_green", "OK"),
            out, &OutOfPanel::Close);
    return out;
}

void OutOfPanel::Show(const Platform::Ref<Platform::SceneObject>& content) {
    SetActive(panel, true);
    // Pages are told apart by the address of the field, not by the object it holds. The argument
    // must therefore be one of these four members: a copy would match none and leave the panel
    // without a page.
    for (const auto* each : {&hintsObj, &undoObj, &slimeObj, &energyObj}) {
        SetActive(*each, each == &content);
    }
}

void OutOfPanel::Close() {
    SetActive(panel, false);
}

} // namespace Oozeway::Logic
