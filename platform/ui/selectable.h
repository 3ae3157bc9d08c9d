#pragma once

#include "platform/core/event.h"
#include "platform/render/graphic.h"
#include "platform/render/text.h"
#include "platform/scene/component.h"
#include "platform/ui/event_system.h"

#include <string>

namespace Platform {

/// Base of the interactive widgets: an interactable flag and a colour per state (normal, pressed,
/// disabled) applied to its target graphic (by default the first graphic on its object). A widget that
/// is not interactable ignores pointers. Main thread only.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    void SetTargetGraphic(Graphic* graphic) { target = graphic; }
    Graphic* TargetGraphic() const { return target.Get(); }
    bool IsPressed() const { return pressed; }

    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void ApplyColor();
    bool Usable() const { return interactable && IsActiveAndEnabled(); }

private:
    Ref<Graphic> target;
    bool interactable = true;
    bool pressed = false;
};

/// A push button: `onClick` is raised on a click (press and release over it) while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& data) override;
};

/// An on/off switch: a click flips `isOn`; the check graphic's object is shown while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    /// Sets the state; raises onValueChanged when it changes and `notify` is set.
    void SetIsOn(bool value, bool notify = true);
    /// The object shown while on (a check mark); may be null.
    void SetGraphic(SceneObject* object);
    void OnPointerClick(PointerEventData& data) override;

protected:
    void Awake() override;

private:
    void ShowState();
    bool isOn = false;
    Ref<SceneObject> graphic;
};

/// A horizontal slider from minValue to maxValue: pressing or dragging along it sets the value from the
/// pointer's place in its rectangle; the fill rectangle's right anchor and the handle's anchors follow.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    Event<float> onValueChanged;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;

    float Value() const { return value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetFillRect(SceneObject* object) {
        fill = object;
        UpdateVisuals();
    }
    void SetHandleRect(SceneObject* object) {
        handle = object;
        UpdateVisuals();
    }

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(Vector2 screen);
    void UpdateVisuals();
    float value = 0;
    Ref<SceneObject> fill;
    Ref<SceneObject> handle;
};

/// A one-line text input: a click gives it the keyboard focus; typed text (TextInput) is appended up to
/// characterLimit, Backspace removes the last character, Enter or a press elsewhere ends editing.
/// The text component shows the text (with a caret while focused), the placeholder shows while empty.
class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    /// 0: no limit. Counted in characters, not bytes.
    int characterLimit = 0;

    const std::string& GetText() const { return text; }
    void SetText(std::string value);
    void SetTextComponent(Text* component) {
        textComponent = component;
        ShowText();
    }
    void SetPlaceholder(SceneObject* object) {
        placeholder = object;
        ShowText();
    }
    bool IsFocused() const { return focused; }

    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Update() override;

private:
    void ShowText();
    std::string text;
    Ref<Text> textComponent;
    Ref<SceneObject> placeholder;
    bool focused = false;
    bool caretShown = false;
};

} // namespace Platform
