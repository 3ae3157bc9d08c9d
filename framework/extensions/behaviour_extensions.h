#pragma once

#include "platform/core/log.h"
#include "platform/scene/component.h"

#include <functional>
#include <string_view>

namespace Framekit::Extensions {

/// Small helpers every component uses.
class BehaviourExtensions {
public:
    /// Runs `action` once after `seconds` of game time on a routine of `component`; the call is lost
    /// when the component's object is deactivated or destroyed first. Returns the routine's handle.
    static Platform::RoutineHandle DelayedCall(Platform::Component& component, float seconds,
                                               std::function<void()> action);

    /// Returns `condition`; when it is false logs "'{component}' has invalid '{variableName}' value" at
    /// `logType`. Components call it when created, for references a designer must set.
    static bool Check(const Platform::Component& component, std::string_view variableName, bool condition,
                      Platform::LogType logType = Platform::LogType::Error);
};

/// Sets a text widget's text to a value's text form; nothing when the widget is missing.
class GUIHelper {
public:
    template <class TextWidget>
    static void SetText(TextWidget* text, const std::string& message) {
        if (text) {
            text->SetText(message);
        }
    }
    template <class TextWidget, class Value>
    requires(!std::is_convertible_v<Value, std::string>) static void SetText(TextWidget* text,
                                                                             const Value& value) {
        if (text) {
            text->SetText(std::to_string(value));
        }
    }
};

/// Activates or deactivates an object; nothing when it is missing.
class SceneObjectHelper {
public:
    static void SetActive(Platform::SceneObject* object, bool active);
};

} // namespace Framekit::Extensions
