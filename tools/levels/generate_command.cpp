/*
 * Generates levels with one of the grid generators and prints them as text or JSON. ReadSettings
 * turns the arguments into checked settings or a single error, and RunGenerate then makes a new
 * generator for each level, all drawing from one random source. Nothing is printed to the output
 * stream until all the options have passed.
 */
#include "generation/level_grid_format.h"
#include "platform/core/random.h"
#include "tools/levels/generator_kind.h"
#include "tools/levels/options.h"
#include "tools/levels/subcommands.h"

#include <array>
#include <limits>

namespace Oozeway::Tools::Levels {

namespace {

// The path tree doubles with every move; beyond this a single-slime level takes too long to check.
constexpr std::int64_t MAX_SINGLE_SLIME_STEPS = 14;
constexpr std::int64_t MAX_SEVERAL_SLIMES_STEPS = 100;
// The upper limit for --traps and for --obstacles.
constexpr std::int64_t GRID_CELLS = 72;

// Holds values that ReadSettings has already checked. The 0 in steps is only a placeholder, since
// --steps is required; an empty seed means that none was given.
struct GenerateSettings {
    GeneratorKind kind = GeneratorKind::Base;
    std::int32_t steps = 0;
    std::int32_t slimes = 1;
    std::int32_t traps = 2;
    std::int32_t obstacles = 3;
    std::optional<std::int64_t> seed;
    std::int32_t count = 1;
    bool json = false;
};

// The generator is read first because the ranges and defaults of --slimes and --steps depend on
// it. The first problem found ends the reading.
Platform::Result<GenerateSettings> ReadSettings(std::span<const std::string> args) {
    static constexpr std::array<std::string_view, 8> NAMES{"generator", "steps", "slimes", "traps",
                                                           "obstacles", "seed",  "count",  "format"};
    auto parsed = Options::Parse(args, NAMES);
    if (!parsed) {
        return Platform::Error{parsed.ErrorMessage()};
    }
    const Options& options = parsed.Value();
    GenerateSettings settings;

    const auto generator = options.Text("generator");
    if (!generator) {
        return Platform::Error{"--generator is required"};
    }
    const auto kind = Platform::EnumFromString<GeneratorKind>(*generator);
    if (!kind) {
        return Platform::Error{"unknown generator '" + *generator + "'"};
    }
    settings.kind = *kind;
    const bool single = IsSingleSlime(settings.kind);

    if (!options.Has("steps")) {
        return Platform::Error{"--steps is required"};
    }
    // For a single-slime generator the range is 1 to 1, so --slimes 3 is an error there instead of
    // being ignored. The others take 1 to 4 and default to 3.
    auto slimes = options.Integer("slimes", single ? 1 : 3, 1, single ? 1 : 4);
    // The default of 0 lies outside the range but is never used, as a missing --steps has returned
    // above.
    auto steps = options.Integer("steps", 0, 1, single ? MAX_SINGLE_SLIME_STEPS : MAX_SEVERAL_SLIMES_STEPS);
    auto traps = options.Integer("traps", 2, 0, GRID_CELLS);
    auto obstacles = options.Integer("obstacles", 3, 0, GRID_CELLS);
    auto count = options.Integer("count", 1, 1, 10000);
    // Value() may be read below only because every result is tested here first.
    for (const auto* value : {&slimes, &steps, &traps, &obstacles, &count}) {
        if (!*value) {
            return Platform::Error{value->ErrorMessage()};
        }
    }
    settings.slimes = static_cast<std::int32_t>(slimes.Value());
    settings.steps = static_cast<std::int32_t>(steps.Value());
    settings.traps = static_cast<std::int32_t>(traps.Value());
    settings.obstacles = static_cast<std::int32_t>(obstacles.Value());
    settings.count = static_cast<std::int32_t>(count.Value());
    // For example, 3 slimes with 2 steps are turned down. A single slime always passes, since both
    // ranges start at 1.
    if (settings.steps < settings.slimes) {
        return Platform::Error{"--steps must be at least --slimes, so that every slime moves"};
    }
    if (options.Has("seed")) {
        auto seed = options.Integer("seed", 0, 0, std::numeric_limits<std::int64_t>::max());
        if (!seed) {
            return Platform::Error{seed.ErrorMessage()};
        }
        settings.seed = seed.Value();
    }
    const std::string format = options.Text("format").value_or("text");
    if (format != "text" && format != "json") {
        return Platform::Error{"--format is text or json, not '" + format + "'"};
    }
    settings.json = format == "json";
    return settings;
}

} // namespace

int RunGenerate(std::span<const std::string> args, Streams streams) {
    auto settings = ReadSettings(args);
    if (!settings) {
        return UsageError("generate", GENERATE_USAGE, settings.ErrorMessage(), streams.err);
    }
    const GenerateSettings& s = settings.Value();
    // One source for all the levels, so that a seed stands for the whole run.
    Platform::RandomSource random =
        s.seed ? Platform::RandomSource(static_cast<std::uint64_t>(*s.seed)) : Platform::RandomSource();
    // The generator is new for each level but the random source moves on, so a level depends on
    // those generated before it in the run.
    for (std::int32_t i = 0; i < s.count; ++i) {
        auto generator = MakeGenerator(random, s.kind, s.slimes, s.steps, s.traps, s.obstacles);
        const auto& grid = generator->CreateField();
        // Read after CreateField on the same generator, so that the paths belong to the grid being
        // printed.
        const auto paths = generator->SlimePaths();
        if (s.json) {
            streams.out << Logic::LevelGenerator::GridToJson(grid, paths) << '\n';
        } else {
            // Text levels are separated by an empty line, with none before the first; JSON levels
            // each end with a newline instead.
            if (i > 0) {
                streams.out << '\n';
            }
            streams.out << Logic::LevelGenerator::GridToText(grid, paths);
        }
    }
    streams.out.flush();
    return EXIT_OK;
}

} // namespace Oozeway::Tools::Levels
