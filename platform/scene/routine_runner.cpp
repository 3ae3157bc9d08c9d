#include "platform/scene/routine_runner.h"

#include "platform/scene/time.h"

#include <algorithm>

namespace Platform {
namespace {

// Frame times are sums of floating-point steps; a wait that is due up to this much early counts as due,
// so six frames of 1/60 s satisfy a 0.1 s wait, and a float step of 0.1f (a little over 0.1) too.
constexpr double DUE_TOLERANCE = 1e-6;

} // namespace

RoutineRunner::~RoutineRunner() {
    for (auto& entry : entries) {
        if (entry->handle) {
            entry->handle.destroy();
        }
    }
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId++;
    entry->owner = &owner;
    entry->handle = routine.Release();
    Entry& ref = *entry;
    entries.push_back(std::move(entry));
    RoutineHandle handle{ref.id};
    Resume(ref);
    return handle;
}

void RoutineRunner::Arm(Entry& entry) {
    auto& promise = entry.handle.promise();
    entry.armedAt = ++sequence;
    if (promise.wait == WaitKind::Seconds) {
        entry.resumeAt = time.time + promise.seconds;
    } else if (promise.wait == WaitKind::SecondsRealtime) {
        entry.resumeAt = time.unscaledTime + promise.seconds;
    }
}

void RoutineRunner::Resume(Entry& entry) {
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    if (entry.stopped || entry.handle.done()) {
        entry.handle.destroy();
        entry.handle = {};
        entry.stopped = true;
        return;
    }
    Arm(entry);
}

void RoutineRunner::Stop(RoutineHandle handle) {
    for (auto& entry : entries) {
        if (entry->id == handle.id && !entry->stopped) {
            entry->stopped = true;
            // A routine that stops itself is destroyed once it has suspended.
            if (!entry->running && entry->handle) {
                entry->handle.destroy();
                entry->handle = {};
            }
        }
    }
}

void RoutineRunner::StopAll(const Component& owner) {
    for (auto& entry : entries) {
        if (entry->owner == &owner && !entry->stopped) {
            Stop(RoutineHandle{entry->id});
        }
    }
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& e) { return e->id == handle.id && !e->stopped; });
}

std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->stopped; }));
}

std::size_t RoutineRunner::StageIndex(WaitKind stage) {
    switch (stage) {
    case WaitKind::EndOfFrame:
        return 1;
    case WaitKind::FixedUpdate:
        return 2;
    default:
        // The per-frame stage also serves the timed waits, as their due times are checked per frame.
        return 0;
    }
}

void RoutineRunner::Begin(EngineKey, WaitKind stage) {
    begun[StageIndex(stage)] = ++sequence;
}

bool RoutineRunner::Due(const Entry& entry, WaitKind stage) const {
    WaitKind wait = entry.handle.promise().wait;
    if (StageIndex(wait) != StageIndex(stage) || entry.armedAt > begun[StageIndex(stage)]) {
        return false;
    }
    if (wait == WaitKind::Seconds) {
        return time.time + DUE_TOLERANCE >= entry.resumeAt;
    }
    if (wait == WaitKind::SecondsRealtime) {
        return time.unscaledTime + DUE_TOLERANCE >= entry.resumeAt;
    }
    return true;
}

void RoutineRunner::ResumeStage(EngineKey, WaitKind stage) {
    // Routines started during the pass began waiting after the stage began: none of them is due.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries[i];
        if (!entry.stopped && Due(entry, stage)) {
            Resume(entry);
        }
    }
    Collect();
}

void RoutineRunner::Collect() {
    std::erase_if(entries, [](const auto& e) { return e->stopped && !e->running; });
}

} // namespace Platform
