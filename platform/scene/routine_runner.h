#pragma once

#include "platform/scene/engine_key.h"
#include "platform/scene/routine.h"

#include <array>
#include <cstdint>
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

    /// Called by the engine as what a stage serves begins: the pass of per-frame updates (NextFrame,
    /// whose stage also serves the timed waits), a physics step (FixedUpdate), the end of the frame
    /// (EndOfFrame).
    void Begin(EngineKey key, WaitKind stage);
    /// Resumes, once each, the routines of this stage that began waiting before the stage's latest
    /// Begin, so a wait begun in Update for the next frame never resumes in the same frame.
    void ResumeStage(EngineKey key, WaitKind stage);

private:
    struct Entry {
        std::uint64_t id;
        const Component* owner;
        Routine::Handle handle;
        double resumeAt = 0;
        std::uint64_t armedAt = 0;
        bool running = false;
        bool stopped = false;
    };
    void Resume(Entry& entry);
    void Arm(Entry& entry);
    void Collect();
    bool Due(const Entry& entry, WaitKind stage) const;
    static std::size_t StageIndex(WaitKind stage);

    const TimeState& time;
    std::vector<std::unique_ptr<Entry>> entries;
    std::uint64_t nextId = 1;
    // Orders arms and begins: a wait is due only when its stage began after the wait was armed.
    std::uint64_t sequence = 0;
    std::array<std::uint64_t, 3> begun{};
};

} // namespace Platform
