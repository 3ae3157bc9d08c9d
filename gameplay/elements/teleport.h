#pragma once

#include "gameplay/field/placeable.h"
#include "platform/render/color.h"
#include "rules/slime_motion.h"

namespace Oozeway::Logic::GameField {

/// A teleport: a slime that slides onto it is frozen, spun small, brought out at its partner (the first
/// other teleport of exactly its colour, found through the TeleportsHolder) and slides on in the same
/// direction; a pass takes 3 s. Registers itself with the level's TeleportsHolder when enabled.
class Teleport : public TriggeredPlaceable {
public:
    /// Each half of a pass (shrink at the entry, grow at the partner); a slime at or below SHRUNK_SCALE is
    /// one in a pass.
    static constexpr float SPIN_SECONDS = Rules::TELEPORT_SPIN_SECONDS;
    static constexpr float SHRUNK_SCALE = 0.11f;
    /// The figure slot that keeps its own colour.
    static constexpr const char* LIGHT_SLOT = "light";

    /// Draws the teleport (tinted with teleportColor); may be unset.
    Platform::Ref<Platform::SceneObject> figure;
    /// The pairing key and the tint.
    Platform::Color teleportColor{};

    /// The pairing key.
    Platform::Color TeleportColor() const { return teleportColor; }
    /// Sets the partner (the generated-level builder pairs teleports this way).
    void LinkTeleport(Teleport* teleport);
    Teleport* LinkedTeleport() const { return linkedTeleport.Get(); }
    /// A disabled teleport ignores slimes that enter it (its partner while a slime arrives).
    void Enable() { enable = true; }
    void Disable() { enable = false; }
    bool IsEnabled() const { return enable; }

    void OnEnter(Platform::SceneObject& other) override;
    void OnExit(Platform::SceneObject& other) override;

protected:
    void OnEnable() override;
    void Start() override;

private:
    bool enable = true;
    Platform::Ref<Teleport> linkedTeleport;
};

} // namespace Oozeway::Logic::GameField
