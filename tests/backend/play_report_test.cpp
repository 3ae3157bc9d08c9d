/*
 * Runs the simulate-players tool against a live test backend, then builds the play report from the
 * backend's store and checks that its numbers agree with each other. The same seed is then run
 * again to show that events already stored are not counted twice. Last, the first report is
 * rendered as text, HTML and JSON.
 */
#include "backend/report/play_report.h"
#include "tests/backend/support/test_backend.h"
#include "tests/testing/source_tree.h"
#include "tools/levels/levels_tool.h"

#include <gtest/gtest.h>
#include <numeric>
#include <sstream>

// Simulated players through the service's API, and the report made of what they sent.
namespace Oozeway::Backend::Testing {
namespace {

// Runs the tool in this process as if from the command line, with 20 players, and returns its exit
// status. Anything it writes to the error stream fails the test even when the status is 0.
int Simulate(const std::string& url, const std::string& levels, const char* seed) {
    std::vector<std::string> args{"simulate-players", "--count", "20",       "--seed", seed,
                                  "--backend",        url,       "--levels", levels};
    std::ostringstream out;
    std::ostringstream err;
    int status = Tools::Levels::RunLevelsTool(args, {out, err});
    EXPECT_EQ(err.str(), "");
    return status;
}

TEST(backendPlayReport, SimulatedPlayersAddUpLevelByLevelAndASecondRunOfTheSameSeedAddsNothing) {
    TestBackend backend;
    std::string levels = Oozeway::Testing::SourcePath("content/levels").string();
    ASSERT_EQ(Simulate(backend.BaseUrl(), levels, "3"), 0);
    // Read from the same folder the players play from, so the certified move counts belong to the
    // levels in the report.
    auto fewest = ReadFewestMoves(levels);
    ASSERT_TRUE(fewest) << fewest.ErrorMessage();
    auto report = BuildPlayReport(backend.Store(), fewest.Value());
    ASSERT_TRUE(report) << report.ErrorMessage();
    const PlayReport& r = report.Value();
    EXPECT_EQ(r.players, 20);
    ASSERT_FALSE(r.levels.empty());
    EXPECT_EQ(r.levels[0].level, 1);
    EXPECT_EQ(r.levels[0].started, 20) << "every player starts with level 1";
    EXPECT_EQ(r.levels[0].fewestMoves, 1);
    for (const LevelPlay& l : r.levels) {
        SCOPED_TRACE(l.level);
        // Sums the counts over all reasons: 12 starts with 7 wins would need losses that add up to
        // 5, say 3 for one reason and 2 for another.
        int losses = std::accumulate(l.lossesByReason.begin(), l.lossesByReason.end(), 0,
                                     [](int sum, const auto& entry) { return sum + entry.second; });
        EXPECT_EQ(l.wins + losses, l.starts) << "every start ends in a win or a final loss";
        EXPECT_LE(l.started, r.levels[0].started);
        // Either value may be absent, and then there is nothing to compare. The 90th percentile
        // has no check of its own, so it has to be set whenever the median is.
        if (l.medianMoves && l.fewestMoves) {
            EXPECT_GE(*l.medianMoves, *l.fewestMoves) << "nobody wins in fewer than the certified moves";
            EXPECT_GE(*l.p90Moves, *l.medianMoves);
        }
    }
    ASSERT_EQ(Simulate(backend.BaseUrl(), levels, "3"), 0);
    auto again = BuildPlayReport(backend.Store(), fewest.Value());
    ASSERT_TRUE(again);
    // Only the event total is compared: had the second run been stored as new events, it would be
    // higher.
    EXPECT_EQ(again.Value().events, r.events) << "the same ids are stored once";

    std::string text = PlayReportText(r);
    EXPECT_NE(text.find("players 20,"), std::string::npos) << text;
    std::string html = PlayReportHtml(r);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos) << "one self-contained page";
    EXPECT_EQ(PlayReportJson(r)["Totals"]["Players"], 20);
}

} // namespace
} // namespace Oozeway::Backend::Testing
