#pragma once

#include "platform/core/coroutine.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace Platform {

/// What a suspended routine waits for.
enum class WaitKind { NextFrame, EndOfFrame, FixedUpdate, Seconds, SecondsRealtime };

/// A routine that runs across frames: a coroutine returning Routine that waits with
/// `co_await WaitForNextFrame{}`, `WaitForEndOfFrame{}`, `WaitForFixedUpdate{}` or `WaitForSeconds{s}`.
/// Started with Component::StartRoutine, which runs it at once up to its first wait.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::NextFrame;
        double seconds = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // A routine has no caller to catch for it.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Gives the coroutine frame to the caller (the routine runner).
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    void Reset() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
    }
    Handle handle;
};

namespace Detail {
struct RoutineWait {
    WaitKind kind;
    double seconds = 0;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
} // namespace Detail

/// Resumes after the next pass of per-frame updates: in this frame when begun before it (in Start, a
/// physics step or its callbacks), in the next frame when begun in Update or later.
struct WaitForNextFrame : Detail::RoutineWait {
    WaitForNextFrame() : RoutineWait{WaitKind::NextFrame} {}
};
/// Resumes at the end of this frame, after rendering; begun at the end of a frame or later, at the end of
/// the next one.
struct WaitForEndOfFrame : Detail::RoutineWait {
    WaitForEndOfFrame() : RoutineWait{WaitKind::EndOfFrame} {}
};
/// Resumes after the next physics step that begins after the wait, and its trigger callbacks.
struct WaitForFixedUpdate : Detail::RoutineWait {
    WaitForFixedUpdate() : RoutineWait{WaitKind::FixedUpdate} {}
};
/// Resumes on the first frame at which at least this much game time (time scale applied) has passed, in
/// the stage of WaitForNextFrame and never before a WaitForNextFrame begun at the same moment would.
struct WaitForSeconds : Detail::RoutineWait {
    explicit WaitForSeconds(double s) : RoutineWait{WaitKind::Seconds, s} {}
};
/// Like WaitForSeconds, in unscaled real time.
struct WaitForSecondsRealtime : Detail::RoutineWait {
    explicit WaitForSecondsRealtime(double s) : RoutineWait{WaitKind::SecondsRealtime, s} {}
};

/// Names a started routine for StopRoutine; 0 is no routine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

} // namespace Platform
