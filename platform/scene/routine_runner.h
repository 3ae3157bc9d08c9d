#pragma once

#include "platform/scene/routine.h"

#include <memory>
#include <vector>

namespace Platform {

class Component;
class TimeState;

/// Resumes the routines of all components at the frame stages they wait for. Owned by the Engine.
class RoutineRunner {
public:
    explicit RoutineRunner(const TimeState& time) : time(time) {}
    ~RoutineRunner();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    /// Resumes, once each, the routines that were waiting for this stage when it began.
    void ResumeStage(WaitKind stage);

private:
    struct Entry {
        std::uint64_t id;
        const Component* owner;
        Routine::Handle handle;
        double resumeAt = 0;
        bool running = false;
        bool stopped = false;
    };
    void Resume(Entry& entry);
    void Arm(Entry& entry);
    void Collect();

    const TimeState& time;
    std::vector<std::unique_ptr<Entry>> entries;
    std::uint64_t nextId = 1;
};

} // namespace Platform
