/*
 * Turns pointer, selection and keyboard input into widget state, colours and events. Selectable
 * keeps the interactable and pressed flags and recolours its target when they are set; the derived
 * widgets check Usable before they act on a pointer. Toggle, Slider and InputField store a new
 * value, refresh what is shown and only then raise the event, so a handler sees the finished
 * state. InputField reads the TextInput queue in Update while it has focus.
 */
#include "platform/ui/selectable.h"

#include "platform/render/text.h"
#include "platform/scene/engine.h"
#include "platform/ui/text_input.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void Selectable::Awake() {
    if (!target) {
        target = GameObject().GetComponent<Graphic>();
    }
    ApplyColor();
}

void Selectable::SetInteractable(bool value) {
    interactable = value;
    if (!interactable) {
        // Otherwise a widget disabled during a press would show as pressed when it is enabled
        // again.
        pressed = false;
    }
    ApplyColor();
}

void Selectable::ApplyColor() {
    if (Graphic* g = target.Get()) {
        g->SetColor(!interactable ? disabledColor : pressed ? pressedColor : normalColor);
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!Usable()) {
        return;
    }
    pressed = true;
    ApplyColor();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Not guarded by Usable: a release must end the press even if the widget was disabled
    // meanwhile.
    pressed = false;
    ApplyColor();
}

void Selectable::OnDisable() {
    pressed = false;
    ApplyColor();
}

void Button::OnPointerClick(PointerEventData&) {
    if (Usable()) {
        onClick();
    }
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowState();
}

void Toggle::SetGraphic(SceneObject* object) {
    graphic = object;
    ShowState();
}

void Toggle::ShowState() {
    if (SceneObject* g = graphic.Get()) {
        g->SetActive(isOn);
    }
}

void Toggle::SetIsOn(bool value, bool notify) {
    // Setting the same state raises nothing, so a handler that writes the state back does not
    // loop.
    if (value == isOn) {
        return;
    }
    isOn = value;
    ShowState();
    if (notify) {
        onValueChanged(isOn);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (Usable()) {
        SetIsOn(!isOn);
    }
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) {
        return 0;
    }
    // A reversed range works too, as both differences change sign: from 10 to 0, the value 2.5
    // gives -7.5 / -10 = 0.75.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    // clamp needs its limits in order, and minValue may be the larger one.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
    }
    if (v == value) {
        // minValue and maxValue are public fields, so the fill and handle may be out of date even
        // when the value is not.
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (notify) {
        onValueChanged(value);
    }
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (SceneObject* f = fill.Get()) {
        RectLayout layout = f->GetTransform().Layout();
        // Only the x anchors move; the vertical ones stay as the scene set them.
        layout.anchorMin = {0, layout.anchorMin.y};
        layout.anchorMax = {t, layout.anchorMax.y};
        f->GetTransform().SetLayout(layout);
    }
    if (SceneObject* h = handle.Get()) {
        RectLayout layout = h->GetTransform().Layout();
        layout.anchorMin = {t, layout.anchorMin.y};
        layout.anchorMax = {t, layout.anchorMax.y};
        h->GetTransform().SetLayout(layout);
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(GetTransform(), screen, local)) {
        return;
    }
    Rect r = GetTransform().GetRect();
    if (r.width <= 0) {
        return;
    }
    // r.x is the left edge relative to the pivot. With a width of 200 and a centred pivot it is
    // -100, so a pointer at local x 50 gives 150 / 200 = 0.75.
    float t = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // Checked again because the base method does not report whether it accepted the press.
    if (Usable()) {
        SetFromPointer(data.position);
    }
}

void Slider::OnBeginDrag(PointerEventData& data) {
    if (Usable()) {
        SetFromPointer(data.position);
    }
}

void Slider::OnDrag(PointerEventData& data) {
    if (Usable()) {
        SetFromPointer(data.position);
    }
}

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), one per character: "aé" is
// three bytes but counts as 2.
std::size_t CharacterCount(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}
} // namespace

void InputField::SetText(std::string value) {
    if (characterLimit > 0) {
        while (CharacterCount(value) > static_cast<std::size_t>(characterLimit)) {
            value.pop_back();
            while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xc0) == 0x80) {
                value.pop_back();
            }
        }
    }
    // Update calls this on every focused frame, so unchanged text must not raise onValueChanged.
    if (value == text) {
        return;
    }
    text = std::move(value);
    ShowText();
    onValueChanged(text);
}

void InputField::ShowText() {
    if (Text* t = textComponent.Get()) {
        // The caret goes only into the displayed string; `text` stays free of it.
        t->SetText(focused && caretShown ? text + "|" : text);
    }
    if (SceneObject* p = placeholder.Get()) {
        p->SetActive(text.empty() && !focused);
    }
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!Usable()) {
        return;
    }
    if (EventSystem* events = EventSystem::Current()) {
        events->SetSelected(&GameObject());
    } else {
        // With no event system to hold the selection, the field takes the focus directly.
        OnSelect();
    }
}

void InputField::OnSelect() {
    focused = true;
    caretShown = true;
    TextInput::SetWanted(true);
    ShowText();
}

void InputField::OnDeselect() {
    // Keeps onEndEdit to one call per focus.
    if (!focused) {
        return;
    }
    focused = false;
    ShowText();
    onEndEdit(text);
}

void InputField::Update() {
    if (!focused) {
        return;
    }
    // Entries are applied to a copy, so a frame with several of them raises onValueChanged at most
    // once.
    std::string edited = text;
    bool finished = false;
    for (const TextInput::Entry& entry : TextInput::Take()) {
        // The text is tested before the key, because a text entry also carries a key value that
        // means nothing.
        if (!entry.text.empty()) {
            edited += entry.text;
        } else if (entry.key == TextInput::Key::Backspace) {
            // Drops the continuation bytes, then the lead byte below: "é" loses one byte here and
            // one there.
            while (!edited.empty() && (static_cast<unsigned char>(edited.back()) & 0xc0) == 0x80) {
                edited.pop_back();
            }
            if (!edited.empty()) {
                edited.pop_back();
            }
        } else {
            finished = true;
            // Take has already emptied the queue, so entries after Enter in this batch are
            // dropped.
            break;
        }
    }
    // Done before editing ends, so that onEndEdit gets this frame's typing.
    SetText(edited);
    // The caret blinks twice a second in real time.
    bool caret = std::fmod(GameObject().GetEngine().GetTime().unscaledTime, 1.0) < 0.5;
    if (caret != caretShown) {
        caretShown = caret;
        ShowText();
    }
    if (finished) {
        if (EventSystem* events = EventSystem::Current(); events && events->Selected() == &GameObject()) {
            events->SetSelected(nullptr);
        } else {
            OnDeselect();
        }
    }
}

} // namespace Platform
