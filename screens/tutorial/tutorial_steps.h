#pragma once

#include <string>
#include <vector>

namespace Platform {
class Resources;
}

namespace Oozeway::Screens::Tutorials {

/// One page of a tutorial: a sketch (sprite resource path) and a few words under it.
struct Sketch {
    std::string sprite;
    std::string words;
    /// The page shows the level's undo control ("Tutorial/Undo"): a tap reports itself to analytics and
    /// pages on, as Next does.
    bool undoControl = false;
};

/// A tutorial step template as authored: its resource path (named by the tutorial steps table's rows),
/// its title and its pages in order.
struct AuthoredStep {
    std::string templatePath;
    std::string title;
    std::vector<Sketch> sketches;
};

/// Every authored tutorial step, in the order of the levels they come before.
const std::vector<AuthoredStep>& AuthoredSteps();

/// Registers a template for every authored step: a TutorialStep over the screen with the title at the top
/// and one page per sketch ("Tutorial/Page": the sketch, its words below, the undo control where the page
/// has it). Main thread only.
void RegisterTemplates(Platform::Resources& resources);

} // namespace Oozeway::Screens::Tutorials
