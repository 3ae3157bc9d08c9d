/*
 * Sets up the tutorial's surroundings: background, content panel, the two controls and the
 * TutorialManager they call. The page content is not built here, since the manager creates the
 * step under the Steps panel when it starts.
 */
#include "screens/tutorial/tutorial_scene.h"

#include "framework/services/container.h"
#include "gameplay/input/swipe_manager.h"
#include "platform/ui/event_system.h"
#include "platform/ui/kit.h"
#include "screens/tutorial/tutorial_manager.h"
#include "screens/tutorial/tutorial_steps.h"
#include "screens/views/content_area.h"

namespace Oozeway::Screens {

using namespace Platform::Kit;

void TutorialScene::Build(Platform::Engine& engine) {
    // Has to come before the manager starts, because the manager creates its step from one of
    // these templates.
    Tutorials::RegisterTemplates(engine.GetResources());
    Framekit::Services::Container::AddOrReplace(std::make_shared<::Logic::SwipeManager>());
    engine.CreateObject("EventSystem").AddComponent<Platform::EventSystem>();
    Platform::Transform& screen = ScreenCanvas(engine).GetTransform();
    Picture(screen, "Background/field", Fill());
    Platform::SceneObject& steps = Panel(screen, "Steps", ContentArea());

    auto& manager = engine.CreateObject("TutorialManager").AddComponent<::Logic::TutorialManager>();
    manager.root = Platform::Ref<Platform::SceneObject>(steps);
    Platform::Button& skip =
        Button(screen, "Tutorial/Skip", At(Anchor::TopRight, {-110, 80}, {176, 66}), "UI/button_grey");
    Label(skip.GetTransform(), "Skip", Fill(6), 32);
    OnClick(skip, manager, &::Logic::TutorialManager::OnSkipTutorialClicked);
    // Placed under Steps and not the screen, so its distance from the bottom is counted from above
    // the banner strip.
    Platform::Button& next = Button(steps.GetTransform(), "Tutorial/Next",
                                    At(Anchor::Bottom, {0, -120}, {320, 120}), "UI/button_green");
    manager.nextLabel = Platform::Ref<Platform::Text>(Label(next.GetTransform(), "Next", Fill(8), 48));
    // Next is bound to OnSkipButtonClicked, which turns one page; OnSkipTutorialClicked is the one
    // that ends the step.
    OnClick(next, manager, &::Logic::TutorialManager::OnSkipButtonClicked);
}

} // namespace Oozeway::Screens
