#pragma once

#include "framework/extensions/behaviour_extensions.h"
#include "framework/view/viewer_interfaces.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_object.h"

#include <string>
#include <vector>

namespace Framekit::View {

/// Base of all viewers: showing activates `objectToHide` (its own object unless set), hiding deactivates
/// it. Derived classes that override Awake call Viewer::Awake first.
class Viewer : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> objectToHide;
    bool hideOnCreate = true;

    void CheckObjectToHide() {
        if (!objectToHide) {
            objectToHide = Platform::Ref<Platform::SceneObject>(GameObject());
        }
    }

protected:
    void Awake() override { CheckObjectToHide(); }
    void SetShown(bool shown) {
        CheckObjectToHide();
        if (Platform::SceneObject* object = objectToHide.Get()) {
            object->SetActive(shown);
        }
    }
};

/// A simple viewer.
class BaseViewer : public Viewer, public IViewer {
public:
    bool HideOnCreate() const override { return hideOnCreate; }
    void Show() override { SetShown(true); }
    void Hide() override { SetShown(false); }
};

/// A viewer of one object of type TTarget, filed under TTarget. What it hears from its target it keeps
/// through KeepWhileShown, so that no handler outlives the showing of that target.
template <class TTarget>
class BaseTargetViewer : public Viewer, public ITargetViewer {
public:
    TypeKey TargetType() const override { return typeid(TTarget); }
    bool HideOnCreate() const override { return hideOnCreate; }

    /// A target that is not a TTarget is shown as none, without a message.
    void Show(const DisplayTarget& target) final {
        holder = target;
        Show(dynamic_cast<TTarget*>(target.Get()));
    }
    /// Ends what the previous target's showing kept, then shows this one; overrides call it first.
    virtual void Show(TTarget* target) {
        whileShown.clear();
        SetTarget(target);
        SetShown(true);
    }
    void Hide() override {
        whileShown.clear();
        SetTarget(nullptr);
        holder = nullptr;
        SetShown(false);
    }

protected:
    TTarget* Target() const { return target; }
    void SetTarget(TTarget* value) { target = value; }
    /// Keeps a subscription (to the shown target's events, typically) until the viewer shows another
    /// target, hides or is destroyed; the target may also die first. Call it after the base Show.
    void KeepWhileShown(Platform::ScopedConnection connection) {
        whileShown.push_back(std::move(connection));
    }
    /// Overrides call it: the subscriptions end with the hook, not later with the memory.
    void OnDestroy() override { whileShown.clear(); }

private:
    TTarget* target = nullptr;
    DisplayTarget holder;
    std::vector<Platform::ScopedConnection> whileShown;
};

/// The shared part of the two with-viewers bases: a row of child viewers made from a template.
/// `viewerTemplate` is the resource path of the child's template; `grid` is the layout container.
template <class TViewerTemplate>
class ChildViewers {
public:
    std::string viewerTemplate;
    Platform::Ref<Platform::Component> grid;
    std::vector<Platform::Ref<TViewerTemplate>> viewers;

protected:
    void CheckChildConfiguration(const Platform::Component& self) {
        Extensions::BehaviourExtensions::Check(self, "viewerTemplate", !viewerTemplate.empty(),
                                               Platform::LogType::Error);
        Extensions::BehaviourExtensions::Check(self, "grid", static_cast<bool>(grid),
                                               Platform::LogType::Error);
    }
    /// Appends `count` children made from the template under the grid; nothing for count <= 0 or without
    /// a template.
    void CreateViewersUnder(int count) {
        if (count <= 0 || viewerTemplate.empty()) {
            return;
        }
        Platform::Transform* parent = grid ? &grid->GetTransform() : nullptr;
        for (int i = 0; i < count; ++i) {
            Platform::SceneObject* copy = Platform::Resources::Instantiate(viewerTemplate, parent);
            if (!copy) {
                return;
            }
            copy->GetTransform().SetLocalPosition({0, 0, 0});
            copy->GetTransform().SetLocalRotation(Platform::Quaternion::Identity());
            copy->GetTransform().SetLocalScale({1, 1, 1});
            viewers.emplace_back(copy->GetComponent<TViewerTemplate>());
        }
    }
};

template <class TViewerTemplate>
class BaseViewerWithViewers : public BaseViewer, public ChildViewers<TViewerTemplate> {
public:
    void CreateViewers(int count) { this->CreateViewersUnder(count); }

protected:
    void Awake() override {
        BaseViewer::Awake();
        this->CheckChildConfiguration(*this);
    }
};

template <class TTarget, class TViewerTemplate>
class BaseTargetViewerWithViewers : public BaseTargetViewer<TTarget>, public ChildViewers<TViewerTemplate> {
public:
    void CreateViewers(int count) { this->CreateViewersUnder(count); }

protected:
    void Awake() override {
        BaseTargetViewer<TTarget>::Awake();
        this->CheckChildConfiguration(*this);
    }
};

} // namespace Framekit::View

namespace Oozeway::View {
// The game's view namespace has the same two bases; they are the library's, not copies of them.
template <class TViewerTemplate>
using BaseViewerWithViewers = Framekit::View::BaseViewerWithViewers<TViewerTemplate>;
template <class TTarget, class TViewerTemplate>
using BaseTargetViewerWithViewers = Framekit::View::BaseTargetViewerWithViewers<TTarget, TViewerTemplate>;
} // namespace Oozeway::View
