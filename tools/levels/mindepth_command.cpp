/*
 * Prints the fewest slides that take a lone slime from start to exit in a grid given as text.
 * RunMindepth checks the options first, then reads the text, parses it, locates both ends and
 * searches from the start, returning early when a stage fails. Bad arguments give EXIT_USAGE with
 * the usage text, while bad input gives EXIT_FAILED and one line naming the cause.
 */
#include "generation/fixed_level_grid.h"
#include "generation/level_grid_format.h"
#include "generation/short_path_manager.h"
#include "tools/levels/options.h"
#include "tools/levels/subcommands.h"

#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace Oozeway::Tools::Levels {

namespace {

namespace Gen = Logic::LevelGenerator;
using Helpers::IntVector2;

Platform::Result<std::string> ReadAll(const std::string& file) {
    if (file == "-") {
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Platform::Error{"cannot read '" + file + "'"};
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the fail bit on text, but str() still returns an
    // empty string, which is left for the parser to judge.
    text << in.rdbuf();
    return text.str();
}

// The single start and single exit of a grid, or why the grid has not exactly one of each.
Platform::Result<std::pair<IntVector2, IntVector2>> StartAndExit(const Gen::LogicGrid& grid) {
    // All matches are collected instead of stopping at the first, so the error can give both
    // counts, such as 2 and 0.
    std::vector<IntVector2> starts;
    std::vector<IntVector2> exits;
    for (int x = 0; x < Gen::DIMENTION_X; ++x) {
        for (int y = 0; y < Gen::DIMENTION_Y; ++y) {
            if (grid[x][y]->CellType() == Gen::CellType::Start) {
                starts.emplace_back(x, y);
            } else if (grid[x][y]->CellType() == Gen::CellType::Exit) {
                exits.emplace_back(x, y);
            }
        }
    }
    if (starts.size() != 1 || exits.size() != 1) {
        return Platform::Error{"a single-slime grid has one start and one exit; this one has " +
                               std::to_string(starts.size()) + " and " + std::to_string(exits.size())};
    }
    return std::pair{starts.front(), exits.front()};
}

} // namespace

int RunMindepth(std::span<const std::string> args, Streams streams) {
    static constexpr std::array<std::string_view, 2> NAMES{"grid", "max-moves"};
    auto parsed = Options::Parse(args, NAMES);
    if (!parsed) {
        return UsageError("mindepth", MINDEPTH_USAGE, parsed.ErrorMessage(), streams.err);
    }
    const Options& options = parsed.Value();
    const auto file = options.Text("grid");
    if (!file) {
        return UsageError("mindepth", MINDEPTH_USAGE, "--grid is required", streams.err);
    }
    auto maxMoves = options.Integer("max-moves", 12, 0, 16);
    if (!maxMoves) {
        return UsageError("mindepth", MINDEPTH_USAGE, maxMoves.ErrorMessage(), streams.err);
    }

    auto text = ReadAll(*file);
    if (!text) {
        streams.err << "oozeway-levels mindepth: " << text.ErrorMessage() << '\n';
        return EXIT_FAILED;
    }
    auto level = Gen::ParseGridText(text.Value());
    if (!level) {
        streams.err << "oozeway-levels mindepth: " << *file << ": " << level.ErrorMessage() << '\n';
        return EXIT_FAILED;
    }
    auto ends = StartAndExit(level.Value().grid);
    if (!ends) {
        streams.err << "oozeway-levels mindepth: " << *file << ": " << ends.ErrorMessage() << '\n';
        return EXIT_FAILED;
    }
    const auto [start, exit] = ends.Value();
    // The parsed grid is moved away here, so the ends have to be looked up before this line.
    Gen::FixedLevelGrid grid(std::move(level.Value().grid));
    Gen::ShortPathManager tree(grid, start);
    // Searches up to the move limit; the depth query below reads what this call found, so it has
    // to come second.
    tree.CreateLevel(static_cast<std::int32_t>(maxMoves.Value()));
    streams.out << tree.GetMinNodeDepth(exit) << '\n';
    // An exit that was not reached shows in the printed number, not in the status.
    return EXIT_OK;
}

} // namespace Oozeway::Tools::Levels
