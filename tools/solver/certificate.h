#pragma once

#include "platform/core/result.h"
#include "rules/board.h"
#include "rules/level_design.h"
#include "tools/solver/solver.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Oozeway::Tools::Solver {

/// Stars a level must let the player collect.
inline constexpr std::int32_t STARS_PER_LEVEL = 3;

/// Everything the solver proves or measures about one level.
struct LevelAnalysis {
    Board board;
    /// The fewest swipes that win within the step limit.
    SearchResult optimal;
    /// The fewest swipes that win with three stars within the step limit.
    SearchResult threeStars;
    /// Seconds the three-star solution plays out on the field (no thinking time).
    double threeStarSeconds = 0;
    /// What the level uses, in a fixed order: "Obstacle", "DestroyableObstacle", "Trap", "BlackHole",
    /// "Teleport", "SeveralSweets", "SeveralSlimes", "SlimeBlocker" (some slime cannot win on its own, with
    /// or without the other colours' sweets standing), "StepLimit", "TimeLimit".
    std::vector<std::string> elements;
    /// Why the level must not ship; empty when it is sound.
    std::vector<std::string> problems;
};

/// How thoroughly a level is analysed.
struct AnalysisOptions {
    SearchOptions search;
};

/// Solves a level for certification. Fails only when the design cannot be compiled (Board::Build); an
/// unsolvable level is a problem in the result. Problems: no win within the step limit, fewer than three
/// stars, three stars out of reach within the step limit or, with a time limit, not playable within it
/// (FitsTimeLimit), a search that gave up, no hints, and hints that show a slime
/// the level does not have.
Platform::Result<LevelAnalysis> AnalyseLevel(const LevelDesign& design, const AnalysisOptions& options);

/// The element names of a level (see LevelAnalysis::elements).
std::vector<std::string> LevelElements(const LevelDesign& design, const Board& board);

/// The certificate entry of one level: level, file, slimes, elements, stepLimit, timeLimit, optimalMoves,
/// optimalSteps, optimalSolutions, optimalSolutionsCapped, solution, threeStarMoves, threeStarSteps,
/// threeStarSolution, threeStarPlaySeconds, states. Holds no timing, so the same levels give the same text.
nlohmann::ordered_json CertificateEntry(std::int32_t level, const std::string& file,
                                        const LevelAnalysis& analysis);

/// The whole certificates document around the entries.
nlohmann::ordered_json CertificatesDocument(const std::vector<nlohmann::ordered_json>& entries,
                                            std::uint64_t countCap);

} // namespace Oozeway::Tools::Solver
