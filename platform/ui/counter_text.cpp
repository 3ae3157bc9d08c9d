/*
 * Stores a number and shows it as text; a new format redraws through SetValue with the stored
 * number.
 */
#include "platform/ui/counter_text.h"

namespace Platform::Kit {

void CounterText::SetValue(int amount) {
    value = amount;
    if (Text* shown = text.Get()) {
        shown->SetText(format ? format(value) : std::to_string(value));
    }
}

void CounterText::SetFormat(Format next) {
    format = std::move(next);
    SetValue(value);
}

} // namespace Platform::Kit
