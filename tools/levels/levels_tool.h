#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace Oozeway::Tools::Levels {

/// Exit statuses of the tool.
inline constexpr int EXIT_OK = 0;
/// The command ran but could not finish (an unreadable or invalid input file).
inline constexpr int EXIT_FAILED = 1;
/// Bad arguments; the usage was printed.
inline constexpr int EXIT_USAGE = 2;
/// A level file that `solve` refuses: unreadable, malformed, beyond the limits of a level file, or not a
/// level the rules can play; the reason was printed. The game's play command refuses such a file the same
/// way.
inline constexpr int EXIT_REFUSED = 2;

/// Output streams of one run.
struct Streams {
    std::ostream& out;
    std::ostream& err;
};

/// One subcommand of oozeway-levels. `run` gets the arguments after the subcommand's name and returns the
/// exit status; on bad arguments it prints its usage to err and returns EXIT_USAGE.
struct Subcommand {
    std::string_view name;
    std::string_view summary;
    std::string_view usage;
    int (*run)(std::span<const std::string> args, Streams streams);
};

/// Every subcommand, in the order the usage lists them. A new subcommand is one entry here plus its run
/// function.
std::span<const Subcommand> Subcommands();

/// Runs the tool on its arguments (without the program name). Log entries of the run are written to err:
/// warnings and errors always, info lines with --verbose before the subcommand. Main thread only.
int RunLevelsTool(std::span<const std::string> args, Streams streams);

/// Prints the problem and a subcommand's usage to err and returns EXIT_USAGE, for bad arguments.
int UsageError(std::string_view name, std::string_view usage, std::string_view problem, std::ostream& err);

} // namespace Oozeway::Tools::Levels
