#pragma once

#include "framework/view/viewer.h"
#include "gameplay/hints/hints_service.h"
#include "platform/render/image.h"
#include "platform/render/text.h"

#include <string>

namespace Oozeway::View::Gui {

/// The hints panel, shown by the hints service while its hints are open: the hint's text and "n/m", with
/// the previous, next and close controls. Main thread only.
class HintsViewer : public Framekit::View::BaseTargetViewer<Logic::HintsService> {
public:
    Platform::Ref<Platform::Text> textLabel;
    Platform::Ref<Platform::Text> curHintLabel;

    using BaseTargetViewer<Logic::HintsService>::Show;
    void Show(Logic::HintsService* service) override;
    void Hide() override;
    void OnPrevious();
    void OnNext();
    void OnClose();

private:
    void UpdateHint(int index, std::string text);
    // The service is a scene component that may go before the panel hides.
    Platform::Ref<Logic::HintsService> shown;
};

/// The hints control, displayed by type once the level is ready: opens the level's hints. It shows how
/// many hints the level has and is greyed when it has none.
class HintsButtonViewer : public Framekit::View::BaseViewer {
public:
    Platform::Ref<Logic::HintsService> hints;
    Platform::Ref<Platform::Image> icon;
    Platform::Ref<Platform::Text> buttonText;

    void Show() override;
    void OnClick();
};

} // namespace Oozeway::View::Gui
