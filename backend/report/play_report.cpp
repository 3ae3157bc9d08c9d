/*
 * Turns stored analytics events into figures per level and renders them as a text table, JSON or
 * an HTML page with two SVG charts. BuildPlayReport goes over the events once, filling a tally per
 * level and per player, and works out medians, retention and drop-off after the read, because
 * those need the complete data. The map from ReadFewestMoves is one of its inputs, so that file is
 * read beforehand. The renderers take the finished PlayReport, and values that could not be worked
 * out reach them as empty optionals, shown as a dash or null.
 */
#include "backend/report/play_report.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <set>

namespace Oozeway::Backend {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A day is a span of 24 hours here, not a calendar date, and event times have to be in
// milliseconds to match.
constexpr std::int64_t DAY_MS = 24LL * 3600 * 1000;

// Accepts plain digits and gives nothing for empty text, signs, spaces or letters. The limit of
// nine digits keeps std::stoi from throwing, as 999999999 still fits a 32-bit int. "007" gives 7,
// "-3" gives nothing.
std::optional<int> Whole(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(text);
}

// Missing and non-string parameters both become an empty string, which Whole rejects, so a level
// sent as the number 12 instead of the text "12" is not counted.
std::string Parameter(const json& parameters, const char* name) {
    auto found = parameters.find(name);
    return found != parameters.end() && found->is_string() ? found->get<std::string>() : std::string();
}

/// The value at `share` (0–1) of sorted values, interpolated between neighbours.
double Quantile(const std::vector<int>& sorted, double share) {
    // `sorted` must be ascending and not empty, because size() - 1 would wrap around on an empty
    // vector. For {10, 20, 30, 40} and a share of 0.9 the position is 2.7, so the result is 30 *
    // 0.3 + 40 * 0.7 = 37.
    double position = share * static_cast<double>(sorted.size() - 1);
    auto below = static_cast<std::size_t>(std::floor(position));
    auto above = std::min(below + 1, sorted.size() - 1);
    double weight = position - static_cast<double>(below);
    return sorted[below] * (1 - weight) + sorted[above] * weight;
}

// Players are a set so that repeated starts by one player count once. The moves of wins are kept
// one by one because a median cannot be taken from a running sum. `lastOf` is filled after the
// read, when each player's last level is known.
struct LevelTally {
    std::set<PlayerKey> players;
    int starts = 0;
    int wins = 0;
    std::map<std::string, int> losses;
    int restarts = 0;
    std::vector<int> moves;
    int undo = 0;
    int extras = 0;
    int lastOf = 0;
};

// `days` holds the distinct 24-hour spans, numbered from the first event, in which the player was
// seen. `lastStarted` stays 0 until a start with a readable level arrives, and 0 leaves the player
// out of the drop-off counts.
struct PlayerTally {
    std::int64_t first = 0;
    std::set<std::int64_t> days;
    int lastStarted = 0;
};

std::string Percent(double share) {
    return fmt::format("{0:.0f}%", share * 100);
}

// The g format drops trailing zeros, so 12.0 prints as "12" and 12.5 stays "12.5". The dash keeps
// an absent value apart from a real zero.
std::string Optional(const std::optional<double>& value) {
    return value ? fmt::format("{0:g}", *value) : "-";
}

// Loss reasons come from event parameters and may hold characters that HTML reads as markup.
// Working through the input once means the '&' of an inserted entity is not escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The map is ordered by reason, so equal losses give equal text: {"A": 3, "B": 1} becomes "A 3, B
// 1".
std::string Losses(const std::map<std::string, int>& losses) {
    std::string text;
    for (const auto& [reason, count] : losses) {
        text += fmt::format("{0}{1} {2}", text.empty() ? "" : ", ", reason, count);
    }
    return text.empty() ? "-" : text;
}

} // namespace

// Fails when the file cannot be opened or has no "levels" array, but skips single entries without
// an integer "level" and "optimalMoves". If a level occurs twice, the later entry wins.
Result<std::map<int, int>> ReadFewestMoves(const std::string& levelsDirectory) {
    auto file = std::filesystem::path(levelsDirectory) / "certificates.json";
    std::ifstream in(file);
    if (!in) {
        return Platform::Error{fmt::format("cannot read {0}", file.string())};
    }
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and so ends in the error below.
    auto document = json::parse(in, nullptr, false);
    if (!document.is_object() || !document.contains("levels") || !document["levels"].is_array()) {
        return Platform::Error{fmt::format("{0} holds no list of levels", file.string())};
    }
    std::map<int, int> fewest;
    for (const auto& entry : document["levels"]) {
        if (entry.is_object() && entry.value("level", json()).is_number_integer() &&
            entry.value("optimalMoves", json()).is_number_integer()) {
            fewest[entry["level"].get<int>()] = entry["optimalMoves"].get<int>();
        }
    }
    return fewest;
}

Result<PlayReport> BuildPlayReport(IStore& store, const std::map<int, int>& fewestMoves) {
    std::map<int, LevelTally> levels;
    std::map<PlayerKey, PlayerTally> players;
    PlayReport report;
    std::int64_t newest = 0;
    auto read = store.ReadEvents([&](const EventRecord& e) {
        // Counted before the parameters are parsed, so an event with unreadable parameters still
        // counts towards events, players and days seen.
        ++report.events;
        auto& player = players[e.player];
        // Every event adds a day, so an empty `days` marks a new player. Without this step the
        // default first time of 0 would win the std::min below.
        if (player.days.empty()) {
            player.first = e.time;
        }
        player.first = std::min(player.first, e.time);
        // Measured from the earliest time met so far: 23 hours later is still day 0, 25 hours
        // later is day 1.
        player.days.insert((e.time - player.first) / DAY_MS);
        // The newest event of any player stands in for the present when retention is worked out,
        // so the result does not depend on the machine's clock.
        newest = std::max(newest, e.time);
        auto parameters = json::parse(e.parameters, nullptr, false);
        if (!parameters.is_object()) {
            return;
        }
        if (e.service == "Progression") {
            if (e.name == "LevelStart") {
                if (auto level = Whole(Parameter(parameters, "LevelIndex"))) {
                    levels[*level].players.insert(e.player);
                    ++levels[*level].starts;
                    player.lastStarted = *level;
                }
            } else if (e.name == "LevelCompleted") {
                if (auto level = Whole(Parameter(parameters, "LevelIndex"))) {
                    ++levels[*level].wins;
                }
            } else if (e.name == "ProgressionEnd" && Parameter(parameters, "Success") == "false") {
                // The level is part of the event id: "Level 12" loses its six-character prefix and
                // gives 12. An id with another beginning becomes an empty string and is skipped.
                std::string id = Parameter(parameters, "EventId");
                if (auto level = Whole(id.starts_with("Level ") ? id.substr(6) : std::string())) {
                    std::string reason = Parameter(parameters, "Reason");
                    ++levels[*level].losses[reason.empty() ? "Unknown" : reason];
                }
            } else if (e.name == "BoosterUse" && Parameter(parameters, "BoosterType") == "Undo") {
                // The level comes from the event record here, not from the parameters. A record
                // with level 0 lands in a tally that the final loop leaves out.
                ++levels[e.level].undo;
            }
        } else if (e.service == "App") {
            auto level = Whole(Parameter(parameters, "Level"));
            if (e.name == "Level_passed" && level) {
                if (auto steps = Whole(Parameter(parameters, "Steps"))) {
                    // Move counts come from this event but the win counter from LevelCompleted, so
                    // a level may have more of one than of the other.
                    levels[*level].moves.push_back(*steps);
                }
            } else if (e.name == "Level_rest" && level) {
                ++levels[*level].restarts;
            } else if (e.name == "Additional_turns_button" && level) {
                ++levels[*level].extras;
            } else if (e.name == "Purchase_success") {
                ++report.purchases;
            } else if (e.name == "Ads_reward_balance") {
                ++report.adRewards;
            }
        }
    });
    if (!read) {
        return Platform::Error{read.ErrorMessage()};
    }
    report.players = static_cast<int>(players.size());
    int d1 = 0;
    int d7 = 0;
    for (const auto& [key, player] : players) {
        if (player.lastStarted > 0) {
            ++levels[player.lastStarted].lastOf;
        }
        // Day 1 runs from 24 to 48 hours after the first event, so a player counts once that span
        // has passed by the newest event. Otherwise recent players would lower the share before
        // they had the chance to return. Day 7 likewise ends after 8 days.
        if (newest - player.first >= 2 * DAY_MS) {
            ++report.d1Players;
            d1 += player.days.count(1) ? 1 : 0;
        }
        if (newest - player.first >= 8 * DAY_MS) {
            ++report.d7Players;
            d7 += player.days.count(7) ? 1 : 0;
        }
    }
    // With nobody old enough the share stays empty, which avoids dividing by zero and does not
    // pass for a retention of 0%.
    if (report.d1Players > 0) {
        report.d1 = static_cast<double>(d1) / report.d1Players;
    }
    if (report.d7Players > 0) {
        report.d7 = static_cast<double>(d7) / report.d7Players;
    }
    for (auto& [number, tally] : levels) {
        // Leaves out numbers below 1 and tallies with neither a start nor a move count, such as
        // one made by a lone undo or restart event.
        if (number <= 0 || (tally.players.empty() && tally.moves.empty())) {
            continue;
        }
        LevelPlay play;
        play.level = number;
        play.started = static_cast<int>(tally.players.size());
        play.starts = tally.starts;
        play.wins = tally.wins;
        play.lossesByReason = tally.losses;
        play.restarts = tally.restarts;
        std::sort(tally.moves.begin(), tally.moves.end());
        if (!tally.moves.empty()) {
            play.medianMoves = Quantile(tally.moves, 0.5);
            play.p90Moves = Quantile(tally.moves, 0.9);
        }
        if (auto fewest = fewestMoves.find(number); fewest != fewestMoves.end()) {
            play.fewestMoves = fewest->second;
        }
        play.undoUses = tally.undo;
        play.extrasBought = tally.extras;
        // Each player in `lastOf` is also in the level's player set, so the share stays between 0
        // and 1: 3 of 12 gives 0.25. A level known from its move counts alone has no players and
        // gets 0.
        play.neverCameBack = play.started > 0 ? static_cast<double>(tally.lastOf) / play.started : 0;
        report.levels.push_back(std::move(play));
    }
    return report;
}

// Header and rows share their column widths, so both format strings have to change together.
// Losses are padded to 34 characters but not cut, so a longer text pushes the rest of its row to
// the right.
std::string PlayReportText(const PlayReport& r) {
    std::string text = fmt::format(
        "{0:>5} {1:>7} {2:>6} {3:>5} {4:<34} {5:>8} {6:>6} {7:>5} {8:>7} {9:>4} {10:>6} {11:>6}\n", "level",
        "players", "starts", "wins", "losses by reason", "restarts", "median", "p90", "fewest", "undo",
        "bought", "gone");
    for (const LevelPlay& l : r.levels) {
        text += fmt::format(
            "{0:>5} {1:>7} {2:>6} {3:>5} {4:<34} {5:>8} {6:>6} {7:>5} {8:>7} {9:>4} {10:>6} {11:>6}\n",
            l.level, l.started, l.starts, l.wins, Losses(l.lossesByReason), l.restarts,
            Optional(l.medianMoves), Optional(l.p90Moves),
            l.fewestMoves ? std::to_string(*l.fewestMoves) : "-", l.undoUses, l.extrasBought,
            Percent(l.neverCameBack));
    }
    text += fmt::format("\nplayers {0}, events {1}, purchases {2}, ad rewards {3}\n", r.players, r.events,
                        r.purchases, r.adRewards);
    text += fmt::format("retention D1 {0} (of {1} players), D7 {2} (of {3} players)\n",
                        r.d1 ? Percent(*r.d1) : "-", r.d1Players, r.d7 ? Percent(*r.d7) : "-", r.d7Players);
    return text;
}

// Shares are written as fractions from 0 to 1, unlike the percentages of the text and HTML forms,
// and absent values become null.
ordered_json PlayReportJson(const PlayReport& r) {
    ordered_json levels = ordered_json::array();
    for (const LevelPlay& l : r.levels) {
        auto optional = [](const auto& value) { return value ? ordered_json(*value) : ordered_json(); };
        levels.push_back({{"Level", l.level},
                          {"Players", l.started},
                          {"Starts", l.starts},
                          {"Wins", l.wins},
                          {"LossesByReason", l.lossesByReason},
                          {"Restarts", l.restarts},
                          {"MedianMovesOfWins", optional(l.medianMoves)},
                          {"P90MovesOfWins", optional(l.p90Moves)},
                          {"FewestMoves", optional(l.fewestMoves)},
                          {"UndoUses", l.undoUses},
                          {"StepsOrTimeBought", l.extrasBought},
                          {"NeverCameBack", l.neverCameBack}});
    }
    auto optional = [](const std::optional<double>& value) {
        return value ? ordered_json(*value) : ordered_json();
    };
    return {{"Levels", levels},
            {"Totals",
             {{"Players", r.players},
              {"Events", r.events},
              {"Purchases", r.purchases},
              {"AdRewards", r.adRewards}}},
            {"Retention",
             {{"D1", optional(r.d1)},
              {"D1Players", r.d1Players},
              {"D7", optional(r.d7)},
              {"D7Players", r.d7Players}}}};
}

namespace {

/// Bars of players per level, falling away as the levels go on.
std::string FunnelSvg(const PlayReport& r) {
    constexpr double width = 960, height = 260, left = 50, bottom = 30, top = 20;
    // Starting at 1 keeps the division for the bar height valid when no level has players.
    int most = 1;
    for (const auto& l : r.levels) {
        most = std::max(most, l.started);
    }
    // The 900 units between the margins are split among the levels: 100 levels get 9 each, 2 of
    // them as a gap between bars.
    double step = r.levels.empty() ? 0 : (width - left - 10) / static_cast<double>(r.levels.size());
    std::string svg = fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" role="img">)", width, height);
    svg += fmt::format(R"(<text x="{0}" y="14" class="axis">players ({1} at most)</text>)", left, most);
    for (std::size_t i = 0; i < r.levels.size(); ++i) {
        const auto& l = r.levels[i];
        // SVG counts y downwards, so a bar's top edge is the baseline minus its height. A level
        // with half of the most players gets 105 of the 210 units and starts at 230 - 105 = 125.
        double h = (height - bottom - top) * l.started / most;
        double x = left + step * static_cast<double>(i);
        svg += fmt::format(
            R"(<rect x="{0:.1f}" y="{1:.1f}" width="{2:.1f}" height="{3:.1f}" class="bar"><title>level {4}: {5} players</title></rect>)",
            x, height - bottom - h, std::max(1.0, step - 2), h, l.level, l.started);
        if (l.level % 10 == 0 || l.level == 1) {
            svg +=
                fmt::format(R"(<text x="{0:.1f}" y="{1}" class="axis">{2}</text>)", x, height - 12, l.level);
        }
    }
    svg += fmt::format(R"(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" class="rule"/>)", left, height - bottom,
                       width - 10);
    return svg + "</svg>";
}

/// Win rate per level as bars, with the certified fewest moves and the median moves of wins as lines.
std::string WinRateSvg(const PlayReport& r) {
    constexpr double width = 960, height = 300, left = 50, right = 50, bottom = 30, top = 20;
    double mostMoves = 1;
    for (const auto& l : r.levels) {
        mostMoves = std::max({mostMoves, l.fewestMoves ? static_cast<double>(*l.fewestMoves) : 0.0,
                              l.medianMoves.value_or(0)});
    }
    double plot = height - bottom - top;
    double step = r.levels.empty() ? 0 : (width - left - right) / static_cast<double>(r.levels.size());
    std::string svg = fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" role="img">)", width, height);
    svg += fmt::format(R"(<text x="{0}" y="14" class="axis">win rate (bars, 0–100%)</text>)", left);
    svg += fmt::format(R"(<text x="{0}" y="14" class="axis" text-anchor="end">moves (lines, 0–{1:g})</text>)",
                       width - 10, mostMoves);
    std::string fewest;
    std::string median;
    for (std::size_t i = 0; i < r.levels.size(); ++i) {
        const auto& l = r.levels[i];
        // A level without starts gets a bar of height 0. With 30 wins of 40 starts the rate is
        // 0.75 and the bar takes 187.5 of the 250 plot units.
        double rate = l.starts > 0 ? static_cast<double>(l.wins) / l.starts : 0;
        double x = left + step * static_cast<double>(i);
        svg += fmt::format(
            R"(<rect x="{0:.1f}" y="{1:.1f}" width="{2:.1f}" height="{3:.1f}" class="win"><title>level {4}: {5} wins of {6} starts</title></rect>)",
            x, height - bottom - plot * rate, std::max(1.0, step - 2), plot * rate, l.level, l.wins,
            l.starts);
        double cx = x + step / 2;
        // A level without a value adds no point, so the line runs straight between its neighbours.
        // On a scale up to 50, 20 moves are drawn at y = 270 - 250 * 20 / 50 = 170.
        if (l.fewestMoves) {
            fewest +=
                fmt::format("{0:.1f},{1:.1f} ", cx, height - bottom - plot * *l.fewestMoves / mostMoves);
        }
        if (l.medianMoves) {
            median +=
                fmt::format("{0:.1f},{1:.1f} ", cx, height - bottom - plot * *l.medianMoves / mostMoves);
        }
        if (l.level % 10 == 0 || l.level == 1) {
            svg +=
                fmt::format(R"(<text x="{0:.1f}" y="{1}" class="axis">{2}</text>)", x, height - 12, l.level);
        }
    }
    svg += fmt::format(R"(<polyline points="{0}" class="fewest"/><polyline points="{1}" class="median"/>)",
                       fewest, median);
    svg += fmt::format(R"(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" class="rule"/>)", left, height - bottom,
                       width - right);
    return svg + "</svg>";
}

} // namespace

std::string PlayReportHtml(const PlayReport& r) {
    std::string rows;
    for (const LevelPlay& l : r.levels) {
        rows += fmt::format(
            "<tr><td>{0}</td><td>{1}</td><td>{2}</td><td>{3}</td><td>{4}</td><td>{5}</td><td>{6}</td>"
            "<td>{7}</td><td>{8}</td><td>{9}</td><td>{10}</td><td>{11}</td></tr>\n",
            l.level, l.started, l.starts, l.wins, Escape(Losses(l.lossesByReason)), l.restarts,
            Optional(l.medianMoves), Optional(l.p90Moves),
            l.fewestMoves ? std::to_string(*l.fewestMoves) : "-", l.undoUses, l.extrasBought,
            Percent(l.neverCameBack));
    }
    // fmt reads single braces as placeholders, so the CSS braces are doubled and come out single.
    // Placeholders 8, 9 and 10 take finished markup, which is why the loss text is escaped
    // earlier, while the rows are built.
    return fmt::format(R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Oozeway: levels in real play</title>
<style>
body {{ font-family: sans-serif; margin: 24px; color: #222; }}
h1 {{ font-size: 22px; }} h2 {{ font-size: 17px; margin-top: 28px; }}
.totals span {{ margin-right: 24px; }}
svg .bar {{ fill: #5b8def; }} svg .win {{ fill: #7cc47f; }}
svg .fewest {{ fill: none; stroke: #d9534f; stroke-width: 2; }} svg .median {{ fill: none; stroke: #333; stroke-width: 1.5; stroke-dasharray: 4 3; }}
svg .axis {{ font-size: 11px; fill: #555; }} svg .rule {{ stroke: #999; }}
.legend span {{ margin-right: 18px; font-size: 13px; }}
table {{ border-collapse: collapse; font-size: 12px; margin-top: 12px; }}
td, th {{ border: 1px solid #ddd; padding: 2px 6px; text-align: right; white-space: nowrap; }} th {{ background: #f3f3f3; }}
</style></head><body>
<h1>Levels in real play</h1>
<p class="totals"><span>players {0}</span><span>events {1}</span><span>purchases {2}</span><span>ad rewards {3}</span>
<span>D1 {4} (of {5})</span><span>D7 {6} (of {7})</span></p>
<h2>Players over the levels</h2>
{8}
<h2>Win rate per level beside the moves</h2>
<p class="legend"><span style="color:#7cc47f">■ win rate</span><span style="color:#d9534f">— certified fewest moves</span><span>- - median moves of wins</span></p>
{9}
<h2>Per level</h2>
<table><tr><th>level</th><th>players</th><th>starts</th><th>wins</th><th>losses by reason</th><th>restarts</th><th>median moves</th><th>p90 moves</th><th>fewest</th><th>undo</th><th>steps/time bought</th><th>never came back</th></tr>
{10}</table>
</body></html>
)",
                       r.players, r.events, r.purchases, r.adRewards, r.d1 ? Percent(*r.d1) : "-",
                       r.d1Players, r.d7 ? Percent(*r.d7) : "-", r.d7Players, FunnelSvg(r), WinRateSvg(r),
                       rows);
}

} // namespace Oozeway::Backend
