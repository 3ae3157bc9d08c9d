/*
 * Builds a level pack from a seed and writes it as Level<N>.json files plus one certificates.json.
 * Options are checked first and the output folder is made next, so a bad call costs no search
 * time. BuildPack then hands over finished levels through a callback, which writes the file,
 * collects the certificate entry and prints a progress line; the certificates follow once the
 * whole pack has succeeded.
 */
#include "tools/levels/options.h"
#include "tools/levels/subcommands.h"
#include "tools/solver/certificate.h"
#include "tools/solver/pack_builder.h"

#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fstream>
#include <limits>

namespace Oozeway::Tools::Levels {

namespace {

namespace S = Tools::Solver;
namespace fs = std::filesystem;

// A failed open leaves the stream in a failed state, so the output does nothing and the result is
// false.
bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

} // namespace

int RunBuildPack(std::span<const std::string> args, Streams streams) {
    static constexpr std::array<std::string_view, 5> NAMES{"seed", "out", "levels", "attempts", "first"};
    auto parsed = Options::Parse(args, NAMES);
    if (!parsed) {
        return UsageError("build-pack", BUILD_PACK_USAGE, parsed.ErrorMessage(), streams.err);
    }
    const Options& options = parsed.Value();
    if (!options.Has("seed") || !options.Has("out")) {
        return UsageError("build-pack", BUILD_PACK_USAGE, "--seed and --out are required", streams.err);
    }
    // The default of 0 is never used, since a missing --seed has already been turned down. The
    // range has no negative values, so the later cast to unsigned keeps the number.
    auto seed = options.Integer("seed", 0, 0, std::numeric_limits<std::int64_t>::max());
    auto levels = options.Integer("levels", static_cast<std::int64_t>(S::PackPlan().size()), 1,
                                  static_cast<std::int64_t>(S::PackPlan().size()));
    auto attempts = options.Integer("attempts", 3000, 1, 100000);
    auto first = options.Integer("first", 1, 1, static_cast<std::int64_t>(S::PackPlan().size()));
    // All four results are tested before any Value() is read; the first bad one in this order is
    // reported.
    for (const auto* value : {&seed, &levels, &attempts, &first}) {
        if (!*value) {
            return UsageError("build-pack", BUILD_PACK_USAGE, value->ErrorMessage(), streams.err);
        }
    }
    const fs::path out = *options.Text("out");
    std::error_code error;
    // A folder that already exists is no error here, and files of the same name in it are
    // overwritten.
    fs::create_directories(out, error);
    if (error) {
        streams.err << "oozeway-levels build-pack: cannot create '" << out.string()
                    << "': " << error.message() << '\n';
        return EXIT_FAILED;
    }

    S::PackOptions packOptions;
    packOptions.seed = static_cast<std::uint64_t>(seed.Value());
    packOptions.levels = static_cast<std::int32_t>(levels.Value());
    packOptions.attemptsPerLevel = static_cast<std::int32_t>(attempts.Value());
    packOptions.first = static_cast<std::int32_t>(first.Value());
    std::vector<nlohmann::ordered_json> entries;
    bool written = true;
    auto pack = S::BuildPack(packOptions, [&](const S::PackLevel& level) {
        const std::string name = fmt::format("Level{}.json", level.number);
        // WriteText stands on the left of && so that it runs even after an earlier failure, while
        // that failure still sticks: if Level2.json fails and Level3.json succeeds, written stays
        // false.
        written = WriteText(out / name, S::WriteLevelFile(level.design)) && written;
        entries.push_back(S::CertificateEntry(level.number, name, level.analysis));
        const S::LevelAnalysis& a = level.analysis;
        streams.out << fmt::format("{:<12} {} slime{}, {} moves, three stars in {}, {} tried; {}\n", name,
                                   a.board.Slimes().size(), a.board.Slimes().size() == 1 ? "" : "s",
                                   a.optimal.moves, a.threeStars.moves, level.attempts,
                                   fmt::join(a.elements, " "));
        streams.out.flush();
    });
    // Level files written before the failure stay in the folder, but no certificates.json is
    // written for them.
    if (!pack) {
        streams.err << "oozeway-levels build-pack: " << pack.ErrorMessage() << '\n';
        return EXIT_FAILED;
    }
    // packOptions sets no cap, so the document takes the one from default search options.
    const std::uint64_t cap = S::SearchOptions{}.countCap;
    // The two-space indent and final newline must stay the same as in RunCertify, whose --check
    // compares the whole text.
    written =
        WriteText(out / "certificates.json", S::CertificatesDocument(entries, cap).dump(2) + "\n") && written;
    if (!written) {
        streams.err << "oozeway-levels build-pack: cannot write the levels into '" << out.string() << "'\n";
        return EXIT_FAILED;
    }
    streams.out << "wrote " << entries.size() << " levels and certificates.json to " << out.string() << '\n';
    return EXIT_OK;
}

} // namespace Oozeway::Tools::Levels
