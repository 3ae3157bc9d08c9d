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

void RoutineRunner::ResumeStage(WaitKind stage) {
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries[i];
        if (entry.stopped) {
            continue;
        }
        WaitKind wait = entry.handle.promise().wait;
        bool due = false;
        if (stage == WaitKind::NextFrame) {
            // The per-frame stage also serves the timed waits, as their due times are checked per frame.
            due = wait == WaitKind::NextFrame ||
                  (wait == WaitKind::Seconds && time.time + DUE_TOLERANCE >= entry.resumeAt) ||
                  (wait == WaitKind::SecondsRealtime && time.unscaledTime + DUE_TOLERANCE >= entry.resumeAt);
        } else {
            due = wait == stage;
        }
        if (due) {
            Resume(entry);
        }
    }
    Collect();
}

void RoutineRunner::Collect() {
    std::erase_if(entries, [](const auto& e) { return e->stopped && !e->running; });
}

} // namespace Platform
