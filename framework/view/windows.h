#pragma once

#include "framework/view/viewer.h"
#include "platform/render/text.h"

#include <functional>
#include <string>

namespace Framekit::View {

/// A yes/no question. Null callbacks stay null; pressing then only closes the window.
struct ConfirmWindowData : Displayable {
    std::string message;
    std::string yesButtonText = "Yes";
    std::string notButtonText = "No";
    std::function<void()> onYes = [] {};
    std::function<void()> onNo = [] {};

    ConfirmWindowData(std::string message, std::function<void()> onYes, std::function<void()> onNo)
        : message(std::move(message)), onYes(std::move(onYes)), onNo(std::move(onNo)) {}
};

/// Shows the question of its ConfirmWindowData; the yes and no controls call OnYesButton and OnNoButton.
class ConfirmWindow final : public BaseTargetViewer<ConfirmWindowData> {
public:
    Platform::Ref<Platform::Text> messageText;

    using BaseTargetViewer<ConfirmWindowData>::Show;
    void Show(ConfirmWindowData* target) override;
    void OnYesButton();
    void OnNoButton();

protected:
    void Awake() override;
};

/// A message with an OK control, which calls Hide.
struct MessageWindowData : Displayable {
    std::string message;
    std::string okButtonText = "Ok";
    std::function<void()> onClose = [] {};

    explicit MessageWindowData(std::string message, std::string okButtonText = "Ok")
        : message(std::move(message)), okButtonText(std::move(okButtonText)) {}
    MessageWindowData(std::string message, std::function<void()> onClose, std::string okButtonText = "Ok")
        : MessageWindowData(std::move(message), std::move(okButtonText)) {
        this->onClose = std::move(onClose);
    }
};

class MessageWindow final : public BaseTargetViewer<MessageWindowData> {
public:
    Platform::Ref<Platform::Text> messageText;
    Platform::Ref<Platform::Text> okText;

    using BaseTargetViewer<MessageWindowData>::Show;
    void Show(MessageWindowData* target) override;
    /// Calls onClose when a target with a callback is shown, then hides.
    void Hide() override;

protected:
    void Awake() override;
};

} // namespace Framekit::View
