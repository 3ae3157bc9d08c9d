/*
 * Groups teleports by exactly equal colour and finds partners within a group. Registration order
 * decides the partner: with A, B and C of one colour, A gets B, while B and C both get A.
 */
#include "gameplay/elements/teleports_holder.h"

#include "gameplay/elements/teleport.h"

#include <algorithm>

namespace Logic::GameField {

using Oozeway::Logic::GameField::Teleport;

void TeleportsHolder::AddTeleport(Teleport& teleport) {
    auto group = std::find_if(teleports.begin(), teleports.end(),
                              [&](const auto& entry) { return entry.first == teleport.TeleportColor(); });
    if (group == teleports.end()) {
        teleports.emplace_back(teleport.TeleportColor(), std::vector<Platform::Ref<Teleport>>{});
        // Adding a group may move the vector's storage, so the iterator is taken afresh.
        group = teleports.end() - 1;
    }
    auto& list = group->second;
    if (std::none_of(list.begin(), list.end(), [&](const auto& ref) { return ref.Get() == &teleport; })) {
        list.emplace_back(teleport);
    }
}

Teleport* TeleportsHolder::GetLinkedTeleport(const Teleport& teleport) const {
    for (const auto& [color, list] : teleports) {
        if (!(color == teleport.TeleportColor())) {
            continue;
        }
        for (const auto& ref : list) {
            // A teleport that no longer exists leaves an empty Ref in the list, which is passed
            // over.
            if (Teleport* candidate = ref.Get(); candidate && candidate != &teleport) {
                return candidate;
            }
        }
        // AddTeleport keeps one group for each colour, so no later group can match.
        return nullptr;
    }
    return nullptr;
}

} // namespace Logic::GameField
