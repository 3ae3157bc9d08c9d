/*
 * Holds typed entries in one shared queue, in the order they came, until Take or Clear empties it,
 * beside an independent wanted flag.
 */
#include "platform/ui/text_input.h"

namespace Platform {
namespace {
std::vector<TextInput::Entry>& Queue() {
    static std::vector<TextInput::Entry> queue;
    return queue;
}
bool wanted = false;
} // namespace

void TextInput::QueueText(std::string utf8) {
    // Key::Enter is only filler: readers recognise text by its being non-empty.
    Queue().push_back({std::move(utf8), Key::Enter});
}

void TextInput::QueueKey(Key key) {
    Queue().push_back({std::string(), key});
}

std::vector<TextInput::Entry> TextInput::Take() {
    std::vector<Entry> taken;
    // Swapping hands over the entries and leaves the queue empty in one step.
    taken.swap(Queue());
    return taken;
}

void TextInput::Clear() {
    Queue().clear();
}

bool TextInput::Wanted() {
    return wanted;
}

void TextInput::SetWanted(bool value) {
    wanted = value;
}

} // namespace Platform
