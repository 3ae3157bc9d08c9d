/*
 * Judges a level design and turns the result into JSON. AnalyseLevel builds the board, searches it
 * for the shortest win and again for three stars, and collects problems as text instead of
 * stopping at the first; only a board that fails to build is an error. LevelElements names what
 * the level uses, which takes searches of its own when there are several slimes. CertificateEntry
 * flattens one analysis, and CertificatesDocument wraps the entries.
 */
#include "tools/solver/certificate.h"

#include <bit>
#include <cmath>
#include <fmt/format.h>

namespace Oozeway::Tools::Solver {

namespace {

// Whether the slime wins when it is the only one on the field; the others' sweets stand as walls or are
// taken away.
bool WinsAlone(const LevelDesign& design, const Board& board, std::int32_t slime, bool keepOtherSweets) {
    LevelDesign alone;
    // Zero stands for no step limit, so a slime that needs more steps than the level allows still
    // counts as winning alone.
    alone.steps = 0;
    const auto color = board.Slimes()[slime].color;
    for (const LevelItem& item : design.items) {
        if (item.kind == ItemKind::Slime && item.color != color) {
            continue;
        }
        if (item.kind == ItemKind::Exit && item.color != color && !keepOtherSweets) {
            continue;
        }
        if (item.kind == ItemKind::Star) {
            continue;
        }
        alone.items.push_back(item);
    }
    auto aloneBoard = Board::Build(alone);
    // A board that fails to build counts as no win. The empty options apply the default state
    // budget, not the one the caller chose for the level.
    return aloneBoard && Search(aloneBoard.Value(), {}).solved;
}

} // namespace

std::vector<std::string> LevelElements(const LevelDesign& design, const Board& board) {
    std::vector<std::string> elements;
    const auto add = [&elements](bool present, const char* name) {
        if (present) {
            elements.emplace_back(name);
        }
    };
    // The order of these calls is the order of the names in the result, and so in the certificate
    // text.
    add(!board.Obstacles().empty(), "Obstacle");
    add(!board.Walls().empty(), "DestroyableObstacle");
    add(!board.Traps().empty(), "Trap");
    add(!board.BlackHoles().empty(), "BlackHole");
    add(!board.Teleports().empty(), "Teleport");
    bool severalSweets = false;
    for (const Board::Slime& slime : board.Slimes()) {
        // The mask is read as one bit per sweet of this slime: 0b101 has two bits set, so the
        // level has several sweets.
        severalSweets = severalSweets || std::popcount(slime.exitMask) > 1;
    }
    add(severalSweets, "SeveralSweets");
    add(board.Slimes().size() > 1, "SeveralSlimes");
    bool blocker = false;
    if (board.Slimes().size() > 1) {
        for (std::size_t i = 0; i < board.Slimes().size() && !blocker; ++i) {
            const auto slime = static_cast<std::int32_t>(i);
            // Another colour's sweet may be a wall this slime needs or one in its way, so it must
            // fail in both layouts to count. The second search runs only if the first fails, and
            // the loop ends at the first such slime: three slimes take at most six searches.
            blocker = !WinsAlone(design, board, slime, true) && !WinsAlone(design, board, slime, false);
        }
    }
    add(blocker, "SlimeBlocker");
    add(board.StepLimit() > 0, "StepLimit");
    add(board.TimeLimit() > 0, "TimeLimit");
    return elements;
}

Platform::Result<LevelAnalysis> AnalyseLevel(const LevelDesign& design, const AnalysisOptions& options) {
    auto board = Board::Build(design);
    if (!board) {
        return Platform::Error{board.ErrorMessage()};
    }
    // The values follow the field order of LevelAnalysis, so a field added in the middle shifts
    // them.
    LevelAnalysis analysis{board.Value(), {}, {}, 0, {}, {}};
    const Board& b = analysis.board;
    analysis.optimal = Search(b, options.search);
    // Tested before solved, so that running out of states is not reported as proof that no win
    // exists.
    if (analysis.optimal.gaveUp) {
        analysis.problems.push_back(
            fmt::format("the search gave up after {} states", analysis.optimal.states));
    } else if (!analysis.optimal.solved) {
        analysis.problems.emplace_back(b.StepLimit() > 0 ? "no win within the step limit" : "no win at all");
    }
    const auto stars = static_cast<std::int32_t>(b.Stars().size());
    if (stars < STARS_PER_LEVEL) {
        analysis.problems.push_back(
            fmt::format("{} stars on the field; three stars need {}", stars, STARS_PER_LEVEL));
    } else if (analysis.optimal.solved) {
        SearchOptions starOptions = options.search;
        starOptions.starsNeeded = STARS_PER_LEVEL;
        analysis.threeStars = Search(b, starOptions);
        if (analysis.threeStars.gaveUp) {
            analysis.problems.push_back(
                fmt::format("the three-star search gave up after {} states", analysis.threeStars.states));
        } else if (!analysis.threeStars.solved) {
            analysis.problems.emplace_back("three stars are out of reach within the step limit");
        } else {
            analysis.threeStarSeconds = PlaySeconds(b, analysis.threeStars.solution);
            // The search keeps to the step limit but not the clock, so time is judged afterwards
            // on this one solution, with thinking time added for each move.
            if (!FitsTimeLimit(b, analysis.threeStars.solution)) {
                analysis.problems.push_back(fmt::format(
                    "the time limit of {} s is shorter than the three-star solution's {:.1f} s of play plus "
                    "{} s a move",
                    b.TimeLimit(), analysis.threeStarSeconds, THINKING_SECONDS_PER_MOVE));
            }
        }
    }
    if (design.hints.empty()) {
        analysis.problems.emplace_back("the level has no hints");
    }
    // The index counts from zero, so the message calls the first hint "hint 0".
    for (std::size_t h = 0; h < design.hints.size(); ++h) {
        for (const HintSlimePosition& position : design.hints[h].colorPosition) {
            bool present = false;
            for (const Board::Slime& slime : b.Slimes()) {
                present = present || slime.color == position.slimeColor;
            }
            if (!present) {
                analysis.problems.push_back(
                    fmt::format("hint {} shows a {} slime, which the level does not have", h,
                                Platform::EnumToString(position.slimeColor)));
            }
        }
    }
    analysis.elements = LevelElements(design, b);
    return analysis;
}

nlohmann::ordered_json CertificateEntry(std::int32_t level, const std::string& file,
                                        const LevelAnalysis& analysis) {
    const Board& board = analysis.board;
    // ordered_json keeps keys in insertion order, so moving a line below changes the certificate
    // text.
    nlohmann::ordered_json entry;
    entry["level"] = level;
    entry["file"] = file;
    entry["slimes"] = board.Slimes().size();
    entry["elements"] = analysis.elements;
    entry["stepLimit"] = board.StepLimit();
    entry["timeLimit"] = board.TimeLimit();
    entry["optimalMoves"] = analysis.optimal.moves;
    entry["optimalSteps"] = analysis.optimal.steps;
    entry["optimalSolutions"] = analysis.optimal.solutions;
    entry["optimalSolutionsCapped"] = analysis.optimal.solutionsCapped;
    entry["solution"] = FormatSwipes(board, analysis.optimal.solution);
    entry["threeStarMoves"] = analysis.threeStars.moves;
    entry["threeStarSteps"] = analysis.threeStars.steps;
    entry["threeStarSolution"] = FormatSwipes(board, analysis.threeStars.solution);
    // Keeps two decimals: 12.3456 becomes 1234.56, rounds to 1235 and is stored as 12.35.
    entry["threeStarPlaySeconds"] = std::round(analysis.threeStarSeconds * 100) / 100;
    entry["states"] = analysis.optimal.states + analysis.threeStars.states;
    return entry;
}

// countCap should be the cap the searches ran with, as it tells a reader where capped solution
// counts stopped.
nlohmann::ordered_json CertificatesDocument(const std::vector<nlohmann::ordered_json>& entries,
                                            std::uint64_t countCap) {
    nlohmann::ordered_json document;
    document["optimalSolutionsCap"] = countCap;
    document["thinkingSecondsPerMove"] = THINKING_SECONDS_PER_MOVE;
    document["levels"] = entries;
    return document;
}

} // namespace Oozeway::Tools::Solver
