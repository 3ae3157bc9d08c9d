#pragma once

#include <string>
#include <vector>

namespace Platform {

/// Typed text on its way to the focused text input widget. The window host queues what the keyboard
/// types (SDL text events, Backspace, Enter); tests queue it directly. The focused InputField takes it
/// in its update; without a focused field it is dropped at the end of the frame. Main thread only.
class TextInput {
public:
    enum class Key { Backspace, Enter };
    struct Entry {
        std::string text; // empty for a key
        Key key = Key::Enter;
    };

    static void QueueText(std::string utf8);
    static void QueueKey(Key key);
    /// Takes everything queued so far.
    static std::vector<Entry> Take();
    static void Clear();
    /// Whether a text field has focus (the window host opens the platform keyboard while it does).
    static bool Wanted();
    static void SetWanted(bool value);
};

} // namespace Platform
