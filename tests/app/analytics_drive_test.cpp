#include "tests/app/drive_fixture.h"

#include <fstream>

// What the game reports to analytics as a player meets it, read from --analytics-log.
namespace {

/// The logged events of one service, as "Name k=v k=v" in order.
std::vector<std::string> Logged(const std::filesystem::path& file, const std::string& service) {
    std::vector<std::string> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto event = nlohmann::json::parse(line);
        if (event["Service"] != service) {
            continue;
        }
        std::string text = event["Name"].get<std::string>();
        for (const auto& [name, value] : event["Parameters"].items()) {
            text += " " + name + "=" + value.get<std::string>();
        }
        events.push_back(text);
    }
    return events;
}

TEST_F(DriveTest, TheMapThePopupAWonLevelAndTheWinWindowReportTheirEventsInOrder) {
    std::filesystem::path log = directory / "analytics.jsonl";
    Run run = Drive(std::string("until-scene Map 30\n") + WIN_LEVEL_ONE, {"--analytics-log", log.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Logged(log, "App"),
              (std::vector<std::string>{
                  "app_open", "Main_menu_screen Scene=MainMenu", "Soft_currency_balance Value=500",
                  "Map_lvl_button Level=1", "Lvl1_start Level=1", "Screen_lvl_start Level=1",
                  "Play_lvl_button PressButton=1", "Level_passed BackTurnClick=0 Level=1 Stars=3 Steps=1",
                  "Lvl_stars3 Level=1", "Level Ended Level=1"}));
    EXPECT_EQ(
        Logged(log, "Progression"),
        (std::vector<std::string>{
            "LevelStart LevelIndex=1",
            "ProgressionStart Difficulty=1 Earned Stars: =0 EventId=Level 1 Source=Level 1 Spent Coins: =500 "
            "Spent Steps: =0 Spent Time: =0 Spent Undo: =0",
            "LevelCompleted LevelIndex=1 LevelStars=3 LevelTime=0", "LevelUp Level=1",
            "ProgressionEnd Earned Stars: =3 EventId=Level 1 Spent Coins: =500 Spent Steps: =1 Spent Time: "
            "=0 "
            "Spent Undo: =0 Success=true"}));
    // The social service hears every event of the first path too, and the built-in one the level's.
    EXPECT_EQ(Logged(log, "Social").size(), 11u);
    EXPECT_EQ(Logged(log, "BuiltIn"),
              (std::vector<std::string>{"LevelStart LevelIndex=1",
                                        "LevelCompleted LevelIndex=1 LevelStars=3 LevelTime=0"}));
}

} // namespace
