/*
 * Picks the subcommand named by the first argument and hands it the rest, after taking off a
 * leading --verbose. One table drives the lookup, the usage text and the list given to callers.
 * Help that was asked for goes to out with a success status, while a missing or unknown command
 * prints the same usage to err and returns EXIT_USAGE. For as long as a subcommand runs, a log
 * sink writes its entries to err.
 */
#include "tools/levels/levels_tool.h"

#include "platform/core/log.h"
#include "tools/levels/subcommands.h"

#include <array>

namespace Oozeway::Tools::Levels {

namespace {

constexpr std::array<Subcommand, 6> SUBCOMMANDS{{
    {"generate", "print freshly generated levels", GENERATE_USAGE, RunGenerate},
    {"mindepth", "print the fewest moves from a single-slime grid's start to its exit", MINDEPTH_USAGE,
     RunMindepth},
    {"solve", "solve a designed level file: fewest moves, a solution, three stars", SOLVE_USAGE, RunSolve},
    {"certify", "solve every level of a folder and write its certificates", CERTIFY_USAGE, RunCertify},
    {"build-pack", "build the designed level pack and its certificates", BUILD_PACK_USAGE, RunBuildPack},
    {"simulate-players", "play the shipped levels through the game service as simulated players",
     SIMULATE_USAGE, RunSimulatePlayers},
}};

void PrintToolUsage(std::ostream& stream) {
    stream << "usage: oozeway-levels [--verbose] <command> [options]\n\ncommands:\n";
    for (const Subcommand& command : SUBCOMMANDS) {
        // Pads the names to a column of ten: "solve" gets five spaces. Capping the length at 9
        // leaves at least one space and keeps the unsigned subtraction from wrapping for a longer
        // name such as "simulate-players".
        stream << "  " << command.name << std::string(10 - std::min<std::size_t>(command.name.size(), 9), ' ')
               << command.summary << '\n';
    }
    stream << "\n'oozeway-levels <command> --help' shows a command's options.\n";
}

// Routes the run's log entries to err instead of the default console.
class LogToStream {
public:
    // The sink holds a reference to err, so the stream must outlive this object, whose destructor
    // takes the sink out again.
    LogToStream(std::ostream& err, bool verbose)
        : sinkId(Platform::Log::AddSink([&err, verbose](const Platform::LogEntry& entry) {
              if (verbose || entry.type != Platform::LogType::Info) {
                  err << '[' << Platform::LogTypeName(entry.type) << "] " << entry.message << '\n';
              }
          })) {}
    ~LogToStream() { Platform::Log::RemoveSink(sinkId); }
    // A copy would remove the same sink a second time.
    LogToStream(const LogToStream&) = delete;
    LogToStream& operator=(const LogToStream&) = delete;

private:
    int sinkId;
};

} // namespace

std::span<const Subcommand> Subcommands() {
    return SUBCOMMANDS;
}

int UsageError(std::string_view name, std::string_view usage, std::string_view problem, std::ostream& err) {
    if (!problem.empty()) {
        err << "oozeway-levels " << name << ": " << problem << "\n\n";
    }
    err << usage;
    return EXIT_USAGE;
}

int RunLevelsTool(std::span<const std::string> args, Streams streams) {
    bool verbose = false;
    if (!args.empty() && args.front() == "--verbose") {
        verbose = true;
        args = args.subspan(1);
    }
    if (args.empty()) {
        PrintToolUsage(streams.err);
        return EXIT_USAGE;
    }
    if (args.front() == "--help" || args.front() == "help") {
        PrintToolUsage(streams.out);
        return EXIT_OK;
    }
    for (const Subcommand& command : SUBCOMMANDS) {
        if (args.front() == command.name) {
            const auto rest = args.subspan(1);
            // Only a lone --help is answered here; next to other arguments it is passed on to the
            // subcommand.
            if (rest.size() == 1 && rest.front() == "--help") {
                streams.out << command.usage;
                return EXIT_OK;
            }
            // Being a named local, it stays until run has returned, so entries logged during the
            // whole call reach err.
            LogToStream log(streams.err, verbose);
            return command.run(rest, streams);
        }
    }
    streams.err << "oozeway-levels: unknown command '" << args.front() << "'\n\n";
    PrintToolUsage(streams.err);
    return EXIT_USAGE;
}

} // namespace Oozeway::Tools::Levels
