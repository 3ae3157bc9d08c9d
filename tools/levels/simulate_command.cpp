/*
 * Acts out the days of many players and sends their events to the game service over HTTP. The
 * level facts come from certificates.json; each player logs in by device, Play decides from random
 * draws what happens and queues the events, and Flush posts them. Login has to come first, since
 * the event requests carry the ticket it returns. The players run one after another on one HTTP
 * client and one random source, so the draws of a player depend on how many were taken before. The
 * first failed request ends the run.
 */
#include "platform/core/random.h"
#include "tools/levels/options.h"
#include "tools/levels/subcommands.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace Oozeway::Tools::Levels {

namespace {

using nlohmann::json;

/// What a simulated player needs to know of a level: the solver's certified fewest moves and its limits.
struct LevelFacts {
    int level = 0;
    int fewest = 1;
    // 0 means no step limit; Play tests for that before it compares.
    int stepLimit = 0;
    bool timeLimit = false;
    bool traps = false;
};

Platform::Result<std::vector<LevelFacts>> ReadLevels(const std::string& directory) {
    auto file = std::filesystem::path(directory) / "certificates.json";
    std::ifstream in(file);
    auto document = json::parse(in, nullptr, false);
    if (!in || !document.is_object() || !document.contains("levels") || !document["levels"].is_array()) {
        return Platform::Error{fmt::format("cannot read the certificates {0}", file.string())};
    }
    std::vector<LevelFacts> levels;
    for (const auto& entry : document["levels"]) {
        LevelFacts facts;
        facts.level = entry.value("level", 0);
        facts.fewest = std::max(1, entry.value("optimalMoves", 1));
        facts.stepLimit = entry.value("stepLimit", 0);
        facts.timeLimit = entry.value("timeLimit", 0.0) > 0;
        for (const auto& element : entry.value("elements", json::array())) {
            facts.traps = facts.traps || element == "Trap" || element == "BlackHole";
        }
        // An entry without a positive number is left out; Play uses level 0 for events outside a
        // level.
        if (facts.level > 0) {
            levels.push_back(facts);
        }
    }
    // Play walks this list by index, so the order here is the order in which players meet the
    // levels.
    std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
    return levels;
}

/// One simulated player talking to the service as the game does: logged in by its device, sending its
/// events in batches of at most 100 through the events route.
class SimulatedPlayer {
public:
    SimulatedPlayer(httplib::Client& client, std::string device)
        : client(client), device(std::move(device)) {}

    Platform::Status LogIn() {
        auto reply =
            client.Post("/api/v1/login/device", json{{"DeviceId", device}, {"CreateAccount", true}}.dump(),
                        "application/json");
        if (!reply || reply->status != 200) {
            return Platform::Error{fmt::format("login of {0} failed: {1}", device,
                                               reply ? reply->body : httplib::to_string(reply.error()))};
        }
        auto body = json::parse(reply->body, nullptr, false);
        ticket = body.value("SessionTicket", "");
        session = fmt::format("{0}-s", device);
        return Platform::Success();
    }

    void NewSession(int number) { session = fmt::format("{0}-s{1}", device, number); }

    // Only queues the event; nothing is sent before Flush. The Id joins the device name and a
    // counter that runs on across days and batches, so a player never repeats one: sim-1-0-1,
    // sim-1-0-2 and so on. time is in milliseconds since the Unix epoch.
    void Event(const char* service, const std::string& name, json parameters, int level, std::int64_t time) {
        pending.push_back({{"Id", fmt::format("{0}-{1}", device, ++sequence)},
                           {"Service", service},
                           {"Name", name},
                           {"Parameters", std::move(parameters)},
                           {"Session", session},
                           {"Level", level},
                           {"Time", time}});
    }

    Platform::Status Flush() {
        // 250 queued events go out as 100, 100 and 50. An empty queue sends nothing and counts as
        // success.
        for (std::size_t begin = 0; begin < pending.size(); begin += 100) {
            json batch = json::array();
            for (std::size_t i = begin; i < std::min(pending.size(), begin + 100); ++i) {
                batch.push_back(pending[i]);
            }
            httplib::Headers headers{{"Authorization", "Bearer " + ticket}};
            auto reply =
                client.Post("/api/v1/events", headers, json{{"Events", batch}}.dump(), "application/json");
            if (!reply || reply->status != 200) {
                return Platform::Error{fmt::format("sending events of {0} failed: {1}", device,
                                                   reply ? reply->body : httplib::to_string(reply.error()))};
            }
            sent += static_cast<int>(batch.size());
        }
        // Reached only when the service took every batch; after a failure the queue is kept, and
        // Play ends with the error.
        pending.clear();
        return Platform::Success();
    }

    int Sent() const { return sent; }

private:
    httplib::Client& client;
    std::string device;
    std::string ticket;
    std::string session;
    std::vector<json> pending;
    long sequence = 0;
    int sent = 0;
};

std::string Text(int value) {
    return std::to_string(value);
}

/// Plays one player's days. `skill` 0–1: how close to the fewest moves the player gets and how often it
/// wins; a player gives up for good after a loss now and then, the less skilled the sooner.
Platform::Status Play(SimulatedPlayer& player, const std::vector<LevelFacts>& levels,
                      Platform::RandomSource& random, std::int64_t firstDay) {
    // One draw fixes the skill for all of the player's days. Above 0.85 the player makes the
    // fewest moves in every try and uses no undo.
    float skill = random.Value();
    bool optimal = skill > 0.85f;
    std::size_t next = 0;
    int coins = 500;
    for (int day = 0; day < 10 && next < levels.size(); ++day) {
        // Fewer come back as the days go on; the keen ones more often.
        if (day > 0 && random.Value() > 0.25f + 0.5f * skill - 0.03f * day) {
            continue;
        }
        player.NewSession(day);
        std::int64_t time = firstDay + day * 24LL * 3600 * 1000 + random.Range(0, 12 * 3600) * 1000LL;
        player.Event("App", "app_open", json::object(), 0, time);
        int tries = random.Range(2, 8);
        // next moves on only after a win, so a lost level is tried again, on the same day or a
        // later one.
        for (int t = 0; t < tries && next < levels.size(); ++t) {
            const LevelFacts& l = levels[next];
            std::string level = Text(l.level);
            time += random.Range(20, 120) * 1000LL;
            player.Event("App", "Map_lvl_button", {{"Level", level}}, l.level, time);
            player.Event("App", "Screen_lvl_start", {{"Level", level}}, l.level, time);
            player.Event("App", "Play_lvl_button", {{"PressButton", level}}, l.level, time);
            player.Event("Progression", "LevelStart", {{"LevelIndex", level}}, l.level, time);
            // The lower the skill, the more of the draw counts. With fewest 6 and skill 0.5, a
            // draw of 9 gives 4.5, cut to 4 extra moves and so 10 in all.
            int extra = optimal ? 0 : static_cast<int>((1.0f - skill) * random.Range(0, 2 * l.fewest + 2));
            int moves = l.fewest + extra;
            int undo = optimal ? 0 : random.Range(0, 3) * (random.Value() < 0.3f ? 1 : 0);
            for (int u = 0; u < undo; ++u) {
                player.Event("Progression", "BoosterUse", {{"BoosterType", "Undo"}}, l.level, time);
            }
            // Long solutions cost the less skilled more: 10 moves at skill 0.5 give 0.97 - 0.2 =
            // 0.77. The lower bound matters for a player of skill 0 on 30 moves, where the formula
            // falls below zero.
            float winChance =
                std::clamp(0.97f - 0.04f * static_cast<float>(l.fewest) * (1.0f - skill), 0.15f, 0.99f);
            bool overLimit = l.stepLimit > 0 && moves > l.stepLimit;
            bool won = !overLimit && random.Value() < winChance;
            // Players start with 500 coins and earn at most 30 for a win, so it takes at least 14
            // wins to afford this.
            if (!won && overLimit && coins >= 900 && random.Value() < 0.3f) {
                // Buys five steps in the lose window and finishes.
                player.Event("App", "Additional_turns_button", {{"Level", level}}, l.level, time);
                coins -= 900;
                // The five steps may not be enough: with a limit of 10, 14 moves win, while 16
                // still lose and the coins are spent.
                won = moves <= l.stepLimit + 5;
            }
            time += moves * 2000LL;
            if (won) {
                // Integer division takes a star for each full multiple of the fewest moves wasted.
                // With fewest 6, up to 5 extra moves keep three stars, 6 to 11 leave two, and more
                // leave one.
                int stars = std::clamp(3 - extra / std::max(1, l.fewest), 1, 3);
                player.Event(
                    "Progression", "LevelCompleted",
                    {{"LevelIndex", level}, {"LevelTime", Text(moves * 2)}, {"LevelStars", Text(stars)}},
                    l.level, time);
                player.Event("App", "Level_passed",
                             {{"Level", level},
                              {"Stars", Text(stars)},
                              {"BackTurnClick", Text(undo)},
                              {"Steps", Text(moves)}},
                             l.level, time);
                player.Event("Progression", "ProgressionEnd",
                             {{"EventId", "Level " + level}, {"Success", "true"}}, l.level, time);
                coins += 10 * stars;
                ++next;
                continue;
            }
            // The first reason that applies is sent, so a level with both traps and a time limit
            // reports DieOnSpikes unless the steps ran out.
            std::string reason = overLimit     ? "NotEnoughSteps"
                                 : l.traps     ? "DieOnSpikes"
                                 : l.timeLimit ? "NotEnoughTime"
                                               : "NotEnoughSteps";
            player.Event("Progression", "LevelFailed", {{"LevelIndex", level}}, l.level, time);
            player.Event("App", "Level_lose",
                         {{"Level", level}, {"BackTurnClick", Text(undo)}, {"Stars", "0"}}, l.level, time);
            player.Event("Progression", "ProgressionEnd",
                         {{"EventId", "Level " + level}, {"Success", "false"}, {"Reason", reason}}, l.level,
                         time);
            // The chance is 0.15 for each loss at skill 0 and 0.075 at skill 0.5. The return has
            // to flush, or the events of this last day would never be sent.
            if (random.Value() < 0.15f * (1.0f - skill)) {
                return player.Flush(); // gave up for good
            }
            if (random.Value() < 0.4f) {
                player.Event("App", "Level_rest", {{"Level", level}}, l.level, time);
            }
        }
        if (random.Value() < 0.05f) {
            player.Event("App", "Ads_reward_balance", {{"Ads", "Rewarded"}}, 0, time);
        }
        if (random.Value() < 0.02f) {
            player.Event(
                "App", "Purchase_success",
                {{"ContentType", "Coins"}, {"ContentID", "coins500"}, {"Currency", "RM"}, {"Value", "199"}},
                0, time);
        }
        // Sending at the end of each played day keeps the queue to one day's events.
        if (auto flushed = player.Flush(); !flushed) {
            return flushed;
        }
    }
    // Each played day has flushed already, so the queue is empty here and this returns success.
    return player.Flush();
}

} // namespace

int RunSimulatePlayers(std::span<const std::string> args, Streams streams) {
    static constexpr std::string_view names[] = {"count", "seed", "backend", "levels"};
    auto options = Options::Parse(args, names);
    if (!options) {
        streams.err << options.ErrorMessage() << "\n" << SIMULATE_USAGE;
        return EXIT_USAGE;
    }
    auto count = options.Value().Integer("count", 100, 1, 100000);
    auto seed = options.Value().Integer("seed", 1, 0, INT64_MAX);
    auto backend = options.Value().Text("backend");
    // The message below is chosen in the same order as these tests, so it names the first option
    // that is wrong. Its last text serves both a missing --backend and one without a scheme.
    if (!count || !seed || !backend ||
        !(backend->starts_with("http://") || backend->starts_with("https://"))) {
        streams.err << (!count  ? count.ErrorMessage()
                        : !seed ? seed.ErrorMessage()
                                : "--backend needs http://HOST:PORT")
                    << "\n"
                    << SIMULATE_USAGE;
        return EXIT_USAGE;
    }
    auto levels = ReadLevels(options.Value().Text("levels").value_or("content/levels"));
    if (!levels) {
        streams.err << levels.ErrorMessage() << "\n";
        return EXIT_USAGE;
    }
    httplib::Client client(*backend);
    // The requests follow one another through this client, so keep-alive lets them share a
    // connection.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    Platform::RandomSource random(static_cast<std::uint64_t>(seed.Value()));
    // The simulated month begins on a fixed day, so the same seed gives the same events.
    constexpr std::int64_t FIRST_DAY = 1796083200000; // 2026-12-01 UTC
    int events = 0;
    for (std::int64_t i = 0; i < count.Value(); ++i) {
        // The name depends only on the seed and the index, so a second run with the same seed logs
        // in with the same devices and uses the same event Ids again.
        SimulatedPlayer player(client, fmt::format("sim-{0}-{1}", seed.Value(), i));
        auto played = player.LogIn();
        if (played) {
            // The drawn offset gives players different first days, so their days overlap instead
            // of all starting together.
            played =
                Play(player, levels.Value(), random, FIRST_DAY + random.Range(0, 20) * 24LL * 3600 * 1000);
        }
        if (!played) {
            streams.err << played.ErrorMessage() << "\n";
            return 1;
        }
        events += player.Sent();
    }
    streams.out << fmt::format("{0} simulated players sent {1} events\n", count.Value(), events);
    return 0;
}

} // namespace Oozeway::Tools::Levels
