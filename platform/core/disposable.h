#pragma once

namespace Platform {

/// An object that holds something to release (subscriptions, scheduled calls) before it is dropped.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

} // namespace Platform
