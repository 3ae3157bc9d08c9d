#pragma once

#include "framework/view/viewer.h"
#include "platform/render/text.h"
#include "platform/scene/transform.h"

#include <functional>
#include <string>

namespace Oozeway::View::Gui {

/// A question with two answers. The button texts are carried for the window's users; the window's
/// buttons keep their own captions.
struct ChoiceWindowData : Framekit::View::Displayable {
    std::string Message;
    std::string OkButtonText = "YES";
    std::string CancelButtonText = "NO";
    std::function<void()> OnOk;
    std::function<void()> OnCancel;

    ChoiceWindowData(std::string message, std::function<void()> onOk, std::function<void()> onCancel)
        : Message(std::move(message)), OnOk(std::move(onOk)), OnCancel(std::move(onCancel)) {}
    ChoiceWindowData(std::string message, std::string okButtonText, std::string cancelButtonText,
                     std::function<void()> onOk, std::function<void()> onCancel)
        : Message(std::move(message)), OkButtonText(std::move(okButtonText)),
          CancelButtonText(std::move(cancelButtonText)), OnOk(std::move(onOk)),
          OnCancel(std::move(onCancel)) {}
};

/// Shows a ChoiceWindowData's message; each control calls its answer (when there is one) and hides.
/// Nothing in the game displays it yet. Main thread only.
class ChoiceWindow final : public Framekit::View::BaseTargetViewer<ChoiceWindowData> {
public:
    static constexpr const char* ID = "ChoiceWindow";
    static constexpr const char* OK_ID = "ChoiceWindow/Ok";
    static constexpr const char* CANCEL_ID = "ChoiceWindow/Cancel";

    Platform::Ref<Platform::Text> messageText;

    /// The window under `parent` (a screen canvas); hidden once its viewers controller files it.
    static ChoiceWindow& Build(Platform::Transform& parent);

    using BaseTargetViewer<ChoiceWindowData>::Show;
    void Show(ChoiceWindowData* target) override;
    void OnOkButtonClicked();
    void OnCancelButtonClicked();

protected:
    void Awake() override;
};

} // namespace Oozeway::View::Gui
