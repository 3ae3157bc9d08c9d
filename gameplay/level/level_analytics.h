#pragma once

#include <string_view>

namespace Oozeway::Logic {

/// What the level controller reports of a level's life: the level events of the second send path,
/// the dictionary events of the first, and the progression of the level ("Level {0}") with the steps,
/// seconds, undo moves and coins spent and the stars earned. Main thread only.
class LevelAnalytics {
public:
    /// What a level has used up so far.
    struct Spent {
        int steps = 0;
        int seconds = 0;
        int undo = 0;
    };

    static void Started(int level, int undo);
    /// After the win has raised the last level won to `lastLevelIndex`.
    static void Won(int level, const Spent& spent, int stars, int lastLevelIndex);
    /// `reason`: the name of the last lose reason (the progression's end carries it as "Reason").
    static void FinallyLost(int level, const Spent& spent, int stars, std::string_view reason);
    static void UndoUsed();
};

} // namespace Oozeway::Logic
