/*
 * Holds the words and pictures of the tutorials as data and turns each entry into a step template.
 * RegisterTemplates stores one builder per entry of AuthoredSteps under the entry's path;
 * BuildStep runs later, when a step is created from that template, and fills the given root with
 * the title, a TutorialStep and one page per sketch. A new tutorial therefore needs only a new
 * entry here, plus a row in the tutorial steps table that names its path.
 */
#include "screens/tutorial/tutorial_steps.h"

#include "platform/scene/resources.h"
#include "platform/ui/kit.h"
#include "screens/display/undo_button_emitter.h"
#include "screens/tutorial/tutorial_step.h"

namespace Oozeway::Screens::Tutorials {
namespace {

using namespace Platform::Kit;

/// The automation id of each page; one page is shown at a time.
constexpr const char* PAGE_ID = "Tutorial/Page";
/// The automation id of the undo control on the undo tutorial's page.
constexpr const char* UNDO_ID = "Tutorial/Undo";

// Fills an empty root with one authored step. The title hangs on the root and stays while the
// pages change; everything else belongs to a page and is shown and hidden with it.
void BuildStep(const AuthoredStep& authored, Platform::SceneObject& root) {
    root.GetTransform().SetLayout(Fill());
    Platform::Transform& area = root.GetTransform();
    Label(area, authored.title, At(Anchor::Top, {0, 200}, {560, 90}), 60);
    // Added ahead of the pages because the undo control below binds to it. The step must not wake
    // before the loop has filled its sketches, since waking shows the first one.
    auto& step = root.AddComponent<Tartlings::Logic::TutorialStep>();
    // Kept as a float so that half steps survive the division below: two pages give (2 - 1) / 2 =
    // 0.5, where whole numbers would give 0 and push the row off centre.
    const float count = static_cast<float>(authored.sketches.size());
    for (std::size_t i = 0; i < authored.sketches.size(); ++i) {
        const Sketch& sketch = authored.sketches[i];
        // Every page carries the same id, which stays unambiguous only because one page is active
        // at a time.
        Platform::SceneObject& page = Identify(Panel(area, "", Fill()), PAGE_ID);
        // A row of dots at the bottom tells how many pages there are and which one this is.
        for (std::size_t dot = 0; dot < authored.sketches.size(); ++dot) {
            // Centres the row around 0 with 40 between dots: three pages give -40, 0 and 40, two
            // give -20 and 20, a single page gives 0. The dots are 24 wide, which leaves gaps of
            // 16. Each page owns a complete row with its own dot lit, so paging never has to
            // update the dots.
            float x = (static_cast<float>(dot) - (count - 1) / 2) * 40;
            Picture(page.GetTransform(), dot == i ? "Tutorial/dot_on" : "Tutorial/dot",
                    At(Anchor::Bottom, {x, -40}, {24, 24}));
        }
        Picture(page.GetTransform(), sketch.sprite, At(Anchor::Top, {0, 570}, {560, 560}));
        Platform::Text& words =
            Label(page.GetTransform(), sketch.words, At(Anchor::Top, {0, 920}, {640, 130}), 40);
        words.Style().wrap = true;
        if (sketch.undoControl) {
            // The in-level undo control's look, beside Next.
            Platform::Button& undo = Button(page.GetTransform(), UNDO_ID,
                                            At(Anchor::Bottom, {-260, -150}, {100, 100}), "UI/button_round");
            Picture(undo.GetTransform(), "Icons/Undo", At(Anchor::Center, {0, -4}, {62, 62}));
            auto& emitter = undo.GameObject().AddComponent<Oozeway::View::Gui::UndoButtonEmitter>();
            // One tap has two handlers: the emitter reports it and the step pages on. The only
            // authored page with this control is the last of its step, so there the tap completes
            // the tutorial.
            OnClick(undo, emitter, &Oozeway::View::Gui::UndoButtonEmitter::SendAnalytics);
            OnClick(undo, step, &Tartlings::Logic::TutorialStep::NextSketch);
        }
        // The order of this list is the paging order, so pages are appended in the order they were
        // authored.
        step.sketches.emplace_back(page);
    }
}

} // namespace

const std::vector<AuthoredStep>& AuthoredSteps() {
    // Created on the first call and kept until the program ends, which lets the registered
    // templates hold references to its entries. A page is its picture, its words and, where given,
    // the flag for the undo control.
    static const std::vector<AuthoredStep> steps{
        {"Tutorial/Swipe",
         "Swipe!",
         {{"Tutorial/swipe_1", "Swipe to move the slime."},
          {"Tutorial/swipe_2", "It slides until something stops it. Bring it to its sweet!"},
          {"Tutorial/swipe_3", "Slide over stars to collect them."}}},
        {"Tutorial/Hints",
         "Hints",
         {{"Tutorial/hints_1", "Stuck? Tap the bulb."},
          {"Tutorial/hints_2", "A hint shows where the slimes go."}}},
        {"Tutorial/Undo",
         "Undo",
         {{"Tutorial/undo_1", "Wrong way?"}, {"Tutorial/undo_2", "Tap undo to take the move back.", true}}},
        {"Tutorial/Traps",
         "Spikes",
         {{"Tutorial/traps_1", "Spikes pop slimes. Keep away!"},
          {"Tutorial/traps_2", "In trouble? Tap the destroyer, then a cell."},
          {"Tutorial/traps_3", "Swipe it: it breaks the first wall or spikes it hits."}}},
        {"Tutorial/Sweets",
         "More sweets",
         {{"Tutorial/sweets_1", "Some slimes want more than one sweet."},
          {"Tutorial/sweets_2", "Eat them all, one after another."}}},
        {"Tutorial/Colours",
         "Colours",
         {{"Tutorial/colours_1", "Each slime eats sweets of its own colour."},
          {"Tutorial/colours_2", "Other sweets stop it like walls."}}},
        {"Tutorial/Blockers",
         "Slime stops",
         {{"Tutorial/blockers_1", "A slime stops against another slime."},
          {"Tutorial/blockers_2", "Move one first to make a stop for the other."}}},
        {"Tutorial/Cracked",
         "Cracked walls",
         {{"Tutorial/cracked_1", "Cracked walls stop a slime..."},
          {"Tutorial/cracked_2", "...but every bump cracks them more..."},
          {"Tutorial/cracked_3", "...until they break. Slide through!"}}},
        {"Tutorial/Teleports",
         "Portals",
         {{"Tutorial/teleports_1", "Slide into a portal..."},
          {"Tutorial/teleports_2", "...and out of its twin, the same way on."}}},
        {"Tutorial/BlackHoles",
         "Black holes",
         {{"Tutorial/holes_1", "Black holes swallow slimes."},
          {"Tutorial/holes_2", "Find a way around them."}}},
        {"Tutorial/Steps",
         "Few steps",
         {{"Tutorial/steps_1", "Here you have few steps: the counter shows how many are left."},
          {"Tutorial/steps_2", "Win before it reaches 0!"}}},
        {"Tutorial/Time",
         "Hurry!",
         {{"Tutorial/time_1", "Here the clock runs."}, {"Tutorial/time_2", "Win before the time is up!"}}},
    };
    return steps;
}

void RegisterTemplates(Platform::Resources& resources) {
    for (const AuthoredStep& step : AuthoredSteps()) {
        // The builder outlives this loop, yet its reference stays valid: step refers to the entry
        // inside the static list and not to a copy. Looping by value would leave the builder with
        // a dangling reference.
        resources.RegisterTemplate(step.templatePath,
                                   [&step](Platform::SceneObject& root) { BuildStep(step, root); });
    }
}

} // namespace Oozeway::Screens::Tutorials
