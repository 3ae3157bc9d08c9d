#pragma once

#include "platform/core/event.h"
#include "platform/render/text.h"
#include "platform/scene/component.h"

#include <functional>
#include <string>
#include <utility>

namespace Platform::Kit {

/// A text bound to a whole number (coins, energy, steps, seconds): it shows the value through its format
/// whenever the value is set, and can follow an event so that the display keeps up with the logic by
/// itself. On the object of its Text (the kit's Counter builds both). Main thread only.
class CounterText : public Component {
public:
    /// Turns the value into the text shown; the default shows the decimal number ("1250").
    using Format = std::function<std::string(int)>;

    explicit CounterText(Text& text, Format format = {}) : text(text), format(std::move(format)) {}

    int Value() const { return value; }
    /// Stores the value and shows it, also when it did not change (a new format or a reset text).
    void SetValue(int amount);
    /// Changes how the value reads and shows the current value that way.
    void SetFormat(Format next);

    /// Shows `project(args…)` every time `changed` is raised, until the counter follows another event,
    /// Unbind is called or the counter is destroyed (so the event may outlive it). `project` must not
    /// keep references to what may be freed before the event is raised again.
    template <class... Args, class Project>
    void Bind(Event<Args...>& changed, Project project) {
        binding = changed.Connect(typename Event<Args...>::Handler(
            [this, project = std::move(project)](Args... args) { SetValue(project(args...)); }));
    }
    /// Follows an event that carries the value itself.
    void Bind(Event<int>& changed) {
        Bind(changed, [](int amount) { return amount; });
    }
    void Unbind() { binding.Disconnect(); }
    bool Bound() const { return binding.Connected(); }

protected:
    void OnDestroy() override { Unbind(); }

private:
    Ref<Text> text;
    Format format;
    int value = 0;
    ScopedConnection binding;
};

} // namespace Platform::Kit
