/*
 * Checks a folder of Level<N>.json files and writes the certificates made from them, or with
 * --check compares them with the existing file. The arguments are parsed first, then the files are
 * gathered in a map by number, and the levels from 1 to the highest number are loaded and analysed
 * in turn. A failing level does not stop the others, but the certificates are reached only when
 * none failed. Both modes build the same text, so a check compares the file with what a write
 * would produce.
 */
#include "rules/level_design.h"
#include "tools/levels/options.h"
#include "tools/levels/subcommands.h"
#include "tools/solver/certificate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fstream>
#include <map>
#include <sstream>

namespace Oozeway::Tools::Levels {

namespace {

namespace S = Tools::Solver;
namespace fs = std::filesystem;

// The level number of a file named Level<N>.json, or 0.
std::int32_t LevelNumber(const std::string& name) {
    constexpr std::string_view PREFIX = "Level";
    constexpr std::string_view SUFFIX = ".json";
    // The length test leaves at least one character for front() below. It refuses "Level.json",
    // whose ten characters are prefix and suffix alone.
    if (!name.starts_with(PREFIX) || !name.ends_with(SUFFIX) ||
        name.size() <= PREFIX.size() + SUFFIX.size()) {
        return 0;
    }
    const std::string_view digits(name.data() + PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size());
    // Refusing a leading zero leaves one spelling for each number: Level7.json counts,
    // Level07.json does not.
    if (digits.front() == '0') {
        return 0;
    }
    std::int32_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Parsing Level12b.json stops before the end, and a number too large for 32 bits gives an
    // error; both come out as 0.
    return error == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

// A file that cannot be opened reads as an empty string. The generated text ends in a newline, so
// a missing certificates file is reported by --check as not matching.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int RunCertify(std::span<const std::string> args, Streams streams) {
    if (args.empty() || args.front().starts_with("--")) {
        return UsageError("certify", CERTIFY_USAGE, "a level folder is required", streams.err);
    }
    const fs::path folder = args.front();
    static constexpr std::array<std::string_view, 3> NAMES{"out", "check", "cap"};
    // --check takes no value; give it one so that the option parser accepts it.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--check") {
            rest[i] = "--check=yes";
        }
    }
    auto parsed = Options::Parse(rest, NAMES);
    if (!parsed) {
        return UsageError("certify", CERTIFY_USAGE, parsed.ErrorMessage(), streams.err);
    }
    const Options& options = parsed.Value();
    // A value written out, as in --check=no, gets as far as this because the parser sees an
    // ordinary option.
    if (options.Has("check") && options.Text("check") != "yes") {
        return UsageError("certify", CERTIFY_USAGE, "--check takes no value", streams.err);
    }
    if (options.Has("check") && options.Has("out")) {
        return UsageError("certify", CERTIFY_USAGE, "--check and --out exclude each other", streams.err);
    }
    auto cap = options.Integer("cap", 1000, 1, 1'000'000'000);
    if (!cap) {
        return UsageError("certify", CERTIFY_USAGE, cap.ErrorMessage(), streams.err);
    }
    const fs::path out = options.Text("out").value_or((folder / "certificates.json").string());

    std::error_code error;
    std::map<std::int32_t, fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::int32_t number = LevelNumber(entry.path().filename().string());
        // from_chars accepts a minus sign, so Level-3.json gives -3; asking for a positive number
        // drops it along with the zeros.
        if (number > 0 && entry.is_regular_file()) {
            files.emplace(number, entry.path());
        }
    }
    if (error) {
        streams.err << "oozeway-levels certify: cannot read the folder '" << folder.string()
                    << "': " << error.message() << '\n';
        return EXIT_FAILED;
    }
    if (files.empty()) {
        streams.err << "oozeway-levels certify: no Level<N>.json files in '" << folder.string() << "'\n";
        return EXIT_FAILED;
    }

    S::AnalysisOptions analysisOptions;
    analysisOptions.search.countCap = static_cast<std::uint64_t>(cap.Value());
    std::vector<nlohmann::ordered_json> entries;
    std::int32_t failed = 0;
    // Walking the numbers instead of the map shows the gaps. With levels 1, 2 and 4, Level3.json
    // is reported as missing and counts as one failure of 4. The test for an empty map above is
    // what makes rbegin() valid.
    for (std::int32_t expected = 1; expected <= files.rbegin()->first; ++expected) {
        const std::string name = fmt::format("Level{}.json", expected);
        auto file = files.find(expected);
        if (file == files.end()) {
            streams.out << name << ": FAIL: missing\n";
            ++failed;
            continue;
        }
        auto design = S::LoadLevelFile(file->second.string());
        if (!design) {
            streams.out << name << ": FAIL: " << design.ErrorMessage() << '\n';
            ++failed;
            continue;
        }
        auto analysis = S::AnalyseLevel(design.Value(), analysisOptions);
        if (!analysis) {
            streams.out << name << ": FAIL: " << analysis.ErrorMessage() << '\n';
            ++failed;
            continue;
        }
        const S::LevelAnalysis& a = analysis.Value();
        if (!a.problems.empty()) {
            streams.out << name << ": FAIL: " << fmt::format("{}", fmt::join(a.problems, "; ")) << '\n';
            ++failed;
            continue;
        }
        // A count that reached the cap is printed with ">=", since there may be more solutions
        // than were counted.
        streams.out << fmt::format("{}: ok: {} moves, three stars in {}, {}{} optimal solutions\n", name,
                                   a.optimal.moves, a.threeStars.moves, a.optimal.solutionsCapped ? ">=" : "",
                                   a.optimal.solutions);
        entries.push_back(S::CertificateEntry(expected, name, a));
    }
    if (failed > 0) {
        streams.out << failed << " of " << files.rbegin()->first
                    << " levels failed; certificates not written\n";
        streams.out.flush();
        return EXIT_FAILED;
    }
    // No level was skipped if this is reached, so entries holds level 1 to the highest in order.
    // The cap goes into both the search and the document, so --check should be given the same
    // --cap as the run that wrote the file.
    const std::string text =
        S::CertificatesDocument(entries, static_cast<std::uint64_t>(cap.Value())).dump(2) + "\n";
    if (options.Has("check")) {
        if (ReadText(out) != text) {
            streams.out << out.string() << " does not match the levels; run certify without --check\n";
            streams.out.flush();
            return EXIT_FAILED;
        }
        streams.out << "all " << entries.size() << " levels certified; " << out.string()
                    << " is up to date\n";
        streams.out.flush();
        return EXIT_OK;
    }
    std::ofstream file(out, std::ios::binary);
    file << text;
    // Writing to a file that did not open leaves the stream failed too, so a separate test after
    // opening is not needed.
    if (!file) {
        streams.err << "oozeway-levels certify: cannot write '" << out.string() << "'\n";
        return EXIT_FAILED;
    }
    streams.out << "all " << entries.size() << " levels certified; wrote " << out.string() << '\n';
    streams.out.flush();
    return EXIT_OK;
}

} // namespace Oozeway::Tools::Levels
