#pragma once

#include "framework/services/container.h"

#include <cstdint>
#include <typeindex>

namespace Oozeway::Logic {

/// The endless levels that follow the designed ones: the map asks this service, the executable registers
/// the one that makes them (it needs the level generators and the solver, which the screens do not link).
/// An endless level is played as a designed one is, from its file "Level{number}" in the data folder.
/// Main thread only.
class IEndlessLevels : public Framekit::Services::IService {
public:
    /// The first endless level; the designed levels end just before it.
    static constexpr std::int32_t FIRST_LEVEL = 100;

    std::type_index ServiceType() const override { return typeid(IEndlessLevels); }

    /// Whether the file of endless level `number` is in the data folder, ready to be played.
    virtual bool Ready(std::int32_t number) const = 0;
    /// Starts making endless level `number` and the one after it, each unless it is ready or being made,
    /// so that the player never waits for the next one. The files arrive in the data folder later, on the
    /// main thread.
    virtual void Prepare(std::int32_t number) = 0;

    /// The endless level a player whose highest won level is `lastWon` plays next.
    static std::int32_t NextLevel(std::int32_t lastWon) {
        return lastWon < FIRST_LEVEL ? FIRST_LEVEL : lastWon + 1;
    }
};

} // namespace Oozeway::Logic
