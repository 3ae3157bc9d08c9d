#pragma once

#include "framework/view/viewer.h"
#include "gameplay/elements/display_services.h"
#include "gameplay/slimes/slime_color.h"
#include "platform/render/text.h"

#include <string_view>
#include <vector>

namespace Oozeway::View::Gui {

/// One colour's count of sweets still to eat. A simple viewer: whoever counts shows it first, then
/// hands it the count. Main thread only.
class SweetsCountView : public Framekit::View::BaseViewer {
public:
    Logic::Slimes::SlimeColor color = Logic::Slimes::SlimeColor::Red;
    Platform::Ref<Platform::Text> countText;
    /// Seconds before a new count shows: the eaten sweet's flight to this view lasts as long.
    float updateDelay = 0;

    Logic::Slimes::SlimeColor SlimeColor() const { return color; }
    /// After updateDelay seconds `countText` shows the count, or nothing for 0 or less. The call is lost
    /// when the view is deactivated or destroyed first.
    void UpdateCount(int count);
    /// Shows the count at once (counting, where nothing flies to the view).
    void SetCount(int count);
};

/// The colour counters of a level or of the level start popup, and the exits' flight target while a
/// level is shown: registered in the Container under ISweetsPanel when it wakes.
class SweetsPanel : public Platform::Component, public Logic::GameField::ISweetsPanel {
public:
    std::vector<Platform::Ref<SweetsCountView>> sweetsCountViews;

    /// The first view whose colour's name ("Red") equals `color`; null when none.
    SweetsCountView* GetViewer(std::string_view color) const;
    /// The first view of that colour; null when none.
    SweetsCountView* GetViewer(Logic::Slimes::SlimeColor color) const;
    /// The world position of the colour's view; the panel's own position for a colour it has no view of.
    Platform::Vector3 ViewerPosition(Logic::Slimes::SlimeColor color) override;

protected:
    void Awake() override;
};

} // namespace Oozeway::View::Gui
