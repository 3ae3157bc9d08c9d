#pragma once

#include "framework/analytics/events_controller.h"
#include "framework/database/runtime_database.h"
#include "framework/services/container.h"
#include "platform/audio/audio_source.h"
#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/storage/persistent_data.h"
#include "platform/ui/automation.h"
#include "platform/ui/widget_finder.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "progress/tables/game_tables.h"
#include "screens/map/map_scene.h"
#include "services/prompts/rate_window.h"
#include "tests/testing/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

/// The "Map" scene on a headless host, with its own data folder, a tutorial steps table whose one step
/// targets TUTORIAL_LEVEL, stand-ins for the scenes the map loads (counted by name), the wall clock pinned,
/// and the analytics events captured. Tests tap widgets by automation id through the input layer.
struct MapTest : ::testing::Test {
    static constexpr int TUTORIAL_LEVEL = 2;

    Oozeway::Testing::TempDir directory;
    std::unique_ptr<Platform::HeadlessHost> host;
    std::shared_ptr<Oozeway::Logic::PlayerProfile> profile;
    std::map<std::string, int> loads;
    Platform::LogCapture log;
    EventsCapture events;

    void SetUp() override {
        std::filesystem::create_directories(directory / "data");
        Platform::PersistentData::SetDirectory((directory / "data").string());
        std::filesystem::create_directories(directory / "tables");
        std::ofstream(directory / "tables" / "TablesDatabase.json")
            << R"({"class":"TablesDatabase","records":[{"id":0,"table":"TutorialStepsTable"}]})";
        std::ofstream(directory / "tables" / "TutorialStepsTable.json")
            << R"({"class":"TutorialStepsTable","records":[{"id":0,"targetLevel":)" << TUTORIAL_LEVEL
            << R"(,"tutorialStepTemplate":"Tutorial/Step"}]})";
        Korvane::Database::UDB::Reset();
        Korvane::Database::UDB::SetTablesDirectory((directory / "tables").string());
        Oozeway::Data::Tables::RegisterGameTables();
        Framekit::Services::Container::Clear();
        using namespace std::chrono;
        Platform::Clock::Pin(sys_days(year(2024) / March / 7) + hours(9));
        NewProfile();
        // Answered: the rate window would cover the map of a player past level 13.
        Oozeway::Logic::Services::SaverAndLoader::Save(Tartlings::Logic::RateWindow::RATE_US_KEY, 1);
        host = std::make_unique<Platform::HeadlessHost>();
        Platform::Engine& engine = host->GetEngine();
        Oozeway::Screens::MapScene::Register(engine);
        for (const char* scene : {"LevelTemplate", "Tutorial"}) {
            engine.Scenes().RegisterScene(scene, [this, scene] {
                ++loads[scene];
                host->GetEngine().CreateObject(scene);
            });
        }
    }

    void TearDown() override {
        host.reset();
        Framekit::Services::Container::Clear();
        Korvane::Database::UDB::Reset();
        Platform::AudioMix::SetMuted(Platform::AudioKind::Effect, false);
        Platform::AudioMix::SetMuted(Platform::AudioKind::Music, false);
        Platform::Clock::Unpin();
        Platform::PersistentData::Reset();
    }

    Platform::Engine& Engine() { return host->GetEngine(); }

    /// A new player's profile whose energy was restored just now (so that it stays as set).
    void NewProfile() {
        profile = std::make_shared<Oozeway::Logic::PlayerProfile>();
        profile->SetLastEnergyRestoreTime(Platform::Clock::UtcNow());
    }

    /// Registers the profile and opens the map, letting it start (one frame).
    void OpenMap() {
        Framekit::Services::Container::AddOrReplace(profile);
        ASSERT_TRUE(Engine().Scenes().LoadScene(Oozeway::Screens::MapScene::NAME));
        host->RunFrame();
    }
    /// A profile that has won levels 1 … won, with `stars` on each unless given in `starsOn`.
    void WonUpTo(int won, const std::map<int, int>& starsOn = {}, int stars = 1) {
        for (int level = 1; level <= won; ++level) {
            auto it = starsOn.find(level);
            profile->LevelsManager().LevelComplete(level, it == starsOn.end() ? stars : it->second, 10);
        }
        profile->SetLastLevelIndex(won);
    }

    Platform::SceneObject* Visible(const std::string& id) {
        return Platform::WidgetFinder(Engine()).First(id);
    }
    /// The object of that name, shown or not.
    Platform::SceneObject& Widget(const std::string& id) {
        Platform::SceneObject* object = Engine().FindIncludingInactive(id);
        EXPECT_NE(object, nullptr) << id;
        return *object;
    }
    /// The visible widget as the UI driver reports it (its texts joined by blanks).
    Platform::WidgetInfo Described(const std::string& id) {
        auto found = Platform::WidgetFinder(Engine()).Find(id);
        EXPECT_TRUE(found.Ok()) << found.ErrorMessage();
        return found.Ok() ? found.Value() : Platform::WidgetInfo{};
    }
    std::string TextOf(const std::string& id) { return Described(id).text; }
    bool Interactable(const std::string& id) { return Described(id).interactable; }
    /// A press and release at the visible widget's centre; false when it is not visible.
    bool Tap(const std::string& id) {
        Platform::SceneObject* widget = Visible(id);
        if (!widget) {
            return false;
        }
        Platform::Vector2 at = Platform::Kit::TapPoint(*widget);
        host->MouseDown(at);
        host->RunFrame();
        host->MouseUp(at);
        host->RunFrame();
        return true;
    }
    /// Runs past the covering fade of a scene change.
    void RunFade() { host->RunSeconds(1); }
};
