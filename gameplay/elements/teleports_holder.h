#pragma once

#include "framework/services/container.h"
#include "platform/render/color.h"
#include "platform/scene/object.h"

#include <utility>
#include <vector>

namespace Oozeway::Logic::GameField {
class Teleport;
}

namespace Logic::GameField {

/// The level's teleports grouped by exact colour, in registration order. A per-level service: the level
/// builder registers a fresh one in the Container (add or replace) when the level scene is created.
class TeleportsHolder final : public Framekit::Services::IService {
public:
    std::type_index ServiceType() const override { return typeid(TeleportsHolder); }

    /// Appends the teleport to its colour's list unless it is there.
    void AddTeleport(Oozeway::Logic::GameField::Teleport& teleport);
    /// The first live teleport of the same colour other than `teleport`, or null.
    Oozeway::Logic::GameField::Teleport*
    GetLinkedTeleport(const Oozeway::Logic::GameField::Teleport& teleport) const;

private:
    std::vector<std::pair<Platform::Color, std::vector<Platform::Ref<Oozeway::Logic::GameField::Teleport>>>>
        teleports;
};

} // namespace Logic::GameField
