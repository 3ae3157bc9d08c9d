#pragma once

#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

namespace Oozeway::Logic {

/// A scene component of which one lives at a time, reached through Inastance(): a second one that wakes
/// while the first lives removes itself (its object stays), and the first stays. Derived classes that
/// override Awake call OnePerScene<T>::Awake first. Main thread only.
template <class T>
class OnePerScene : public Platform::Component {
public:
    /// The live one; null when there is none.
    static T* Inastance() { return instance.Get(); }

protected:
    void Awake() override {
        if (T* live = instance.Get(); live && live != this) {
            Platform::Destroy(*this);
            return;
        }
        instance = Platform::Ref<T>(static_cast<T*>(this));
    }

private:
    static inline Platform::Ref<T> instance;
};

} // namespace Oozeway::Logic
