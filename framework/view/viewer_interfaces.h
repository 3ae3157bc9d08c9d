#pragma once

#include "framework/view/displayable.h"

namespace Framekit::View {

/// A viewer without a target, shown and hidden by its own class.
class IViewer {
public:
    virtual ~IViewer() = default;
    virtual bool HideOnCreate() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

/// A viewer of one object of its TargetType.
class ITargetViewer {
public:
    virtual ~ITargetViewer() = default;
    virtual TypeKey TargetType() const = 0;
    virtual bool HideOnCreate() const = 0;
    virtual void Show(const DisplayTarget& target) = 0;
    virtual void Hide() = 0;
};

/// Implemented by logic objects displayed under a key other than their own class.
class IViewerTarget {
public:
    virtual ~IViewerTarget() = default;
    virtual TypeKey TargetType() const = 0;
    virtual DisplayTarget Target() = 0;
};

} // namespace Framekit::View
