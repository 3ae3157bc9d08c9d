/*
 * Holds the help texts and entry points of the oozeway-levels subcommands. An entry point takes
 * its arguments and the streams to write to, and returns an exit code; RunSolve, for example,
 * expects the level file as its first argument and hands SOLVE_USAGE to UsageError when the
 * arguments are bad.
 */
#pragma once

#include "tools/levels/levels_tool.h"

#include <span>
#include <string>
#include <string_view>

namespace Oozeway::Tools::Levels {

// With --steps 12 and --slimes 3, each slime gets 12 / 3 = 4 moves. The compiler joins the
// adjacent literals into one string, so each output line needs its own newline escape.
inline constexpr std::string_view GENERATE_USAGE =
    "usage: oozeway-levels generate --generator KIND --steps N [--slimes K] [--traps T] [--obstacles O]\n"
    "                               [--seed S] [--count C] [--format text|json]\n"
    "\n"
    "  --generator  Base | Teleport (one slime, no shorter solution) or SeveralSlimes |\n"
    "               SeveralSlimesTeleport | SlimesCollision | SlimesCollisionTeleport\n"
    "  --steps      Base, Teleport: moves of the slime, 1 to 14;\n"
    "               others: moves of all slimes together, up to 100; each slime gets steps / slimes\n"
    "  --slimes     1 to 4 (default 3); only 1 for Base and Teleport\n"
    "  --traps      traps off the paths, 0 to 72 (default 2)\n"
    "  --obstacles  extra obstacles off the paths, 0 to 72 (default 3)\n"
    "  --seed       seeds the random source (0 to 9223372036854775807) for a repeatable run\n"
    "  --count      levels to print, 1 to 10000 (default 1)\n"
    "  --format     text (default; levels separated by a blank line) or json (one object per line)\n";

// The printed 2147483647 means nothing was found within --max-moves, not that no route exists: an
// exit 13 moves away gives it under the default depth of 12.
inline constexpr std::string_view MINDEPTH_USAGE =
    "usage: oozeway-levels mindepth --grid FILE [--max-moves N]\n"
    "\n"
    "  --grid       a single-slime level in the text form of 'generate' ('-' reads standard input);\n"
    "               its path line gives the exit's open side\n"
    "  --max-moves  deepest move sequence to search, 0 to 16 (default 12)\n"
    "\n"
    "Prints the fewest slide moves from the start to the exit, or 2147483647 when none is found.\n";

// Exit code 1 also covers a search that gave up at --max-states, which leaves open whether the
// level can be won.
inline constexpr std::string_view SOLVE_USAGE =
    "usage: oozeway-levels solve FILE [--cap N] [--max-states N]\n"
    "\n"
    "  FILE          a designed level file (Level<N>.json)\n"
    "  --cap         count optimal solutions up to N, 1 to 1000000000 (default 1000)\n"
    "  --max-states  give up after storing N states, 1000 to 100000000 (default 4000000)\n"
    "\n"
    "Prints the fewest swipes that win within the level's step limit, one such solution as the play\n"
    "command's swipes (\"x,y:D ...\", D one of U D L R), whether all stars can be collected within the\n"
    "limits and the fewest swipes that do, the states explored and the time taken. Exits with 1 when the\n"
    "level cannot be won, and with 2 when the file is unreadable, malformed, beyond the limits of a level\n"
    "file or not a level the rules can play (as the game's play command does).\n";

// Three stars are asked for here, while solve asks for all stars on the field; the two agree on a
// level with exactly three.
inline constexpr std::string_view CERTIFY_USAGE =
    "usage: oozeway-levels certify DIR [--out FILE | --check] [--cap N]\n"
    "\n"
    "  DIR      a folder of level files Level1.json ... LevelN.json (numbered from 1 without gaps)\n"
    "  --out    where to write the certificates (default DIR/certificates.json)\n"
    "  --check  write nothing; fail unless DIR/certificates.json already holds exactly these certificates\n"
    "  --cap    count optimal solutions up to N (default 1000)\n"
    "\n"
    "Solves every level and writes one certificate per level: optimal moves, moves for three stars, the\n"
    "number of optimal solutions (up to the cap), step and time limits, elements used. Exits with 1 when a\n"
    "file is malformed, a level cannot be won or its three stars are out of reach within its limits, or a\n"
    "swipe in it never settles.\n";

// The plan's last level, 99, sits just below FIRST_ENDLESS_LEVEL (100), so a longer pack would run
// into the endless numbers. Repeating a pack takes the same --first as well as the same seed,
// since a later start changes the levels that follow.
inline constexpr std::string_view BUILD_PACK_USAGE =
    "usage: oozeway-levels build-pack --seed S --out DIR [--levels N] [--attempts A] [--first F]\n"
    "\n"
    "  --seed      seeds the random source (0 to 9223372036854775807); the same seed gives the same pack\n"
    "  --out       folder for Level1.json ... LevelN.json and certificates.json (created when missing)\n"
    "  --levels    build the first N levels of the plan, 1 to 99 (default 99)\n"
    "  --attempts  candidates tried per level before giving up, 1 to 100000 (default 3000)\n"
    "  --first     start at level F (default 1); later levels then differ from a whole build, so this is\n"
    "              for trying the plan out, not for the shipped pack\n"
    "\n"
    "Builds the designed levels from generated layouts decorated with stars, destroyable walls, black holes\n"
    "and extra sweets, keeping per level the first candidate the solver certifies within the plan's move\n"
    "window; writes each level with hints from its optimal solution, and the certificates.\n";

// The fewest moves come from certificates.json in the --levels folder, so that file has to match
// the levels being played.
inline constexpr std::string_view SIMULATE_USAGE =
    "usage: oozeway-levels simulate-players --count N --seed S --backend URL [--levels DIR]\n"
    "\n"
    "  --count    simulated players, 1 to 100000 (default 100)\n"
    "  --seed     seeds the random source; the same seed gives the same players and events\n"
    "  --backend  the game service (http://HOST:PORT)\n"
    "  --levels   the levels folder whose certificates.json gives the fewest moves (default content/levels)\n"
    "\n"
    "Plays the shipped levels through the service's API as players of varying skill: some play the\n"
    "certified fewest moves, some wander, some give up; over up to ten days each, so that the report of\n"
    "'oozeway-backend report' has play and retention to show.\n";

// The span does not own its strings, so the caller's arguments must stay alive for the whole call.
int RunGenerate(std::span<const std::string> args, Streams streams);
int RunMindepth(std::span<const std::string> args, Streams streams);
// Returns EXIT_OK when a win is found, EXIT_FAILED when none is, EXIT_REFUSED for a file that
// cannot be loaded or built, and UsageError's result for bad arguments.
int RunSolve(std::span<const std::string> args, Streams streams);
int RunCertify(std::span<const std::string> args, Streams streams);
int RunBuildPack(std::span<const std::string> args, Streams streams);
int RunSimulatePlayers(std::span<const std::string> args, Streams streams);

} // namespace Oozeway::Tools::Levels
