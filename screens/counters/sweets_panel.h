#pragma once

#include "framework/services/container.h"
#include "framework/view/viewer.h"
#include "platform/render/text.h"
#include "platform/scene/routine.h"
#include "rules/slime_color.h"

#include <vector>

namespace Oozeway::View::Gui {

/// One colour's count in a colour panel: the colour's picture and a number, shown `updateDelay` seconds
/// after it is given. Main thread only.
class SweetsCountView : public Framekit::View::BaseViewer {
public:
    Logic::Slimes::SlimeColor color = Logic::Slimes::SlimeColor::Red;
    Platform::Ref<Platform::Text> countText;
    /// Seconds before a new count is shown.
    float updateDelay = 0;

    Logic::Slimes::SlimeColor SlimeColor() const { return color; }
    /// After `updateDelay` (at once for none) the text shows `count`, or nothing for 0 or less; a newer
    /// count replaces one still waiting, and none is shown when the view is deactivated or destroyed
    /// first.
    void UpdateCount(int count);
    /// Shows `count` at once, replacing one still waiting (counting, where nothing flies to the view).
    void SetCount(int count);

private:
    void ShowCount(int count);
    Platform::RoutineHandle pending;
};

/// A row of colour counts, one view per colour. Registered in the Container under its own type when
/// it is created (replacing an earlier panel) for as long as it lives. Main thread only.
class SweetsPanel : public Platform::Component, public Framekit::Services::IService {
public:
    std::vector<Platform::Ref<SweetsCountView>> sweetsCountViews;

    std::type_index ServiceType() const override { return typeid(SweetsPanel); }
    /// The first view of that colour; null when none.
    SweetsCountView* GetViewer(Logic::Slimes::SlimeColor color) const;

protected:
    void Awake() override;
};

} // namespace Oozeway::View::Gui
