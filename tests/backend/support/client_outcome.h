#pragma once

#include "platform/backend/backend_records.h"
#include "tests/backend/support/test_backend.h"

#include <memory>
#include <optional>
#include <thread>

namespace Oozeway::Backend::Testing {

/// What a backend call delivered. Shared with the callbacks, so a callback that arrives late (after a
/// failed assertion) never touches a dead test frame.
template <class R>
struct Outcome {
    std::optional<R> result;
    std::optional<Platform::Backend::BackendError> error;
    int callbacks = 0;
    bool offMainThread = false;
    std::thread::id mainThread = std::this_thread::get_id();

    bool Done() const { return callbacks > 0; }
};

template <class R>
using OutcomePtr = std::shared_ptr<Outcome<R>>;

template <class R>
OutcomePtr<R> NewOutcome() {
    return std::make_shared<Outcome<R>>();
}

template <class R>
Platform::Backend::ResultCallback<R> OnResult(const OutcomePtr<R>& outcome) {
    return [outcome](const R& result) {
        ++outcome->callbacks;
        outcome->offMainThread |= std::this_thread::get_id() != outcome->mainThread;
        outcome->result = result;
    };
}

template <class R>
Platform::Backend::ErrorCallback OnError(const OutcomePtr<R>& outcome) {
    return [outcome](const Platform::Backend::BackendError& error) {
        ++outcome->callbacks;
        outcome->offMainThread |= std::this_thread::get_id() != outcome->mainThread;
        outcome->error = error;
    };
}

/// Drains until the call delivered, then a little longer so that a second callback would show.
template <class R>
bool Await(const OutcomePtr<R>& outcome) {
    bool done = DrainUntil([&] { return outcome->Done(); });
    DrainUntil([] { return false; }, std::chrono::milliseconds(20));
    return done;
}

} // namespace Oozeway::Backend::Testing
