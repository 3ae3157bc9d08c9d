/*
 * Runs the solve subcommand: it parses the options, loads and builds one level, searches it for
 * the fewest moves and prints a plain text report. A second search, for all stars, runs only after
 * the first has found a win, and the report draws on both results. Bad arguments and bad files end
 * the run early with a message, before anything goes to the output stream.
 */
#include "rules/level_design.h"
#include "tools/levels/options.h"
#include "tools/levels/subcommands.h"
#include "tools/solver/certificate.h"
#include "tools/solver/solver.h"

#include <array>
#include <chrono>
#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Oozeway::Tools::Levels {

namespace {

namespace S = Tools::Solver;

std::string MovesText(const S::SearchResult& result) {
    return fmt::format("{} {} ({} {})", result.moves, result.moves == 1 ? "move" : "moves", result.steps,
                       result.steps == 1 ? "step" : "steps");
}

} // namespace

int RunSolve(std::span<const std::string> args, Streams streams) {
    // The file has to come first: with "--cap 5" ahead of it, the first argument starts with two
    // dashes and the call is refused as lacking a file.
    if (args.empty() || args.front().starts_with("--")) {
        return UsageError("solve", SOLVE_USAGE, "a level file is required", streams.err);
    }
    const std::string file = args.front();
    static constexpr std::array<std::string_view, 2> NAMES{"cap", "max-states"};
    auto parsed = Options::Parse(args.subspan(1), NAMES);
    if (!parsed) {
        return UsageError("solve", SOLVE_USAGE, parsed.ErrorMessage(), streams.err);
    }
    // The numbers are the default, the smallest and the largest value; SOLVE_USAGE repeats them,
    // so change both together.
    auto cap = parsed.Value().Integer("cap", 1000, 1, 1'000'000'000);
    auto maxStates = parsed.Value().Integer("max-states", 4'000'000, 1000, 100'000'000);
    if (!cap || !maxStates) {
        return UsageError("solve", SOLVE_USAGE, !cap ? cap.ErrorMessage() : maxStates.ErrorMessage(),
                          streams.err);
    }
    auto design = S::LoadLevelFile(file);
    if (!design) {
        streams.err << "oozeway-levels solve: " << design.ErrorMessage() << '\n';
        return EXIT_REFUSED;
    }
    auto built = S::Board::Build(design.Value());
    if (!built) {
        streams.err << "oozeway-levels solve: " << file << ": " << built.ErrorMessage() << '\n';
        return EXIT_REFUSED;
    }
    const S::Board& board = built.Value();
    S::SearchOptions options;
    options.countCap = static_cast<std::uint64_t>(cap.Value());
    options.maxStates = static_cast<std::size_t>(maxStates.Value());

    const auto started = std::chrono::steady_clock::now();
    const S::SearchResult optimal = S::Search(board, options);
    S::SearchResult allStars;
    const auto stars = static_cast<std::int32_t>(board.Stars().size());
    if (optimal.solved && stars > 0) {
        // The copy carries over the cap and the state budget, so each search gets the whole of
        // --max-states to itself.
        S::SearchOptions starOptions = options;
        starOptions.starsNeeded = stars;
        allStars = S::Search(board, starOptions);
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    auto& out = streams.out;
    out << file << ": " << board.Slimes().size() << (board.Slimes().size() == 1 ? " slime" : " slimes");
    // With several slimes this runs further searches under default options, so neither the time
    // measured above nor the states total below includes them.
    const auto elements = S::LevelElements(design.Value(), board);
    if (!elements.empty()) {
        out << "; " << fmt::format("{}", fmt::join(elements, ", "));
    }
    out << '\n';
    out << "limits: "
        << (board.StepLimit() > 0 ? fmt::format("{} steps", board.StepLimit()) : std::string("no step limit"))
        << ", "
        << (board.TimeLimit() > 0 ? fmt::format("{} s", board.TimeLimit()) : std::string("no time limit"))
        << '\n';
    // An unsolved result has two meanings: giving up leaves the question open, while a search that
    // ran to its end found that no win exists.
    if (!optimal.solved) {
        out << (optimal.gaveUp ? fmt::format("gave up after {} states\n", optimal.states)
                               : std::string("cannot be won within its limits\n"));
    } else {
        out << "fewest moves: " << MovesText(optimal) << ", "
            << (optimal.solutionsCapped ? fmt::format("at least {}", optimal.solutions)
                                        : fmt::format("{}", optimal.solutions))
            << (optimal.solutions == 1 ? " optimal solution\n" : " optimal solutions\n");
        out << "solution: " << S::FormatSwipes(board, optimal.solution) << '\n';
        if (stars == 0) {
            out << "stars: none on the field\n";
        } else if (allStars.solved) {
            // The check adds thinking time for each move, while the line below prints play time
            // alone, so a printed figure under the limit can still be marked too long.
            const bool inTime = S::FitsTimeLimit(board, allStars.solution);
            out << "all " << stars << " stars: collectable within the limits in " << MovesText(allStars);
            if (board.TimeLimit() > 0) {
                out << fmt::format(", {:.1f} s of play{}", S::PlaySeconds(board, allStars.solution),
                                   inTime ? "" : " (too long for the time limit)");
            }
            out << '\n' << "all-stars solution: " << S::FormatSwipes(board, allStars.solution) << '\n';
        } else {
            out << "all " << stars << " stars: "
                << (allStars.gaveUp ? fmt::format("gave up after {} states", allStars.states)
                                    : std::string("out of reach within the step limit"))
                << '\n';
        }
    }
    out << "states explored: " << optimal.states + allStars.states << '\n';
    out << fmt::format("time: {:.1f} ms\n", milliseconds);
    out.flush();
    // Only the plain win decides the exit code: stars out of reach or a solution too slow for the
    // clock still give EXIT_OK, and giving up gives EXIT_FAILED.
    return optimal.solved ? EXIT_OK : EXIT_FAILED;
}

} // namespace Oozeway::Tools::Levels
