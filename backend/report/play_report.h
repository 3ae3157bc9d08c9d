#pragma once

#include "backend/storage/store.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Oozeway::Backend {

/// What players did on one level, from the analytics events the game sent.
struct LevelPlay {
    int level = 0;
    int started = 0; ///< players who started it
    int starts = 0;  ///< times it was started
    int wins = 0;
    std::map<std::string, int> lossesByReason; ///< final losses by their lose reason
    int restarts = 0;
    std::optional<double> medianMoves; ///< of the wins
    std::optional<double> p90Moves;
    std::optional<int> fewestMoves; ///< certified (from --levels)
    int undoUses = 0;
    int extrasBought = 0;     ///< steps or time bought in the lose window
    double neverCameBack = 0; ///< share of its players whose last started level it was
};

struct PlayReport {
    std::vector<LevelPlay> levels;
    int players = 0;
    int events = 0;
    int purchases = 0;
    int adRewards = 0;
    std::optional<double> d1; ///< share of players seen again on their first day after the first
    std::optional<double> d7;
    int d1Players = 0; ///< players whose first day is at least a day before the newest event
    int d7Players = 0;
};

/// Reads every stored event once and sums them up per level. `fewestMoves`: the certified fewest moves
/// per level. Counts rely on one service's copy of each event (app analytics for the screens' events,
/// progression for the level's own), so no event is counted twice.
Result<PlayReport> BuildPlayReport(IStore& store, const std::map<int, int>& fewestMoves);

/// The certified fewest moves per level of a levels folder's certificates.json.
Result<std::map<int, int>> ReadFewestMoves(const std::string& levelsDirectory);

std::string PlayReportText(const PlayReport& report);
nlohmann::ordered_json PlayReportJson(const PlayReport& report);
/// One self-contained HTML page: the table and two inline SVG charts (the funnel of players over the
/// levels; the win rate per level beside the certified fewest and the median moves of wins).
std::string PlayReportHtml(const PlayReport& report);

} // namespace Oozeway::Backend
