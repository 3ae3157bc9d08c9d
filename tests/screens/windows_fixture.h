#pragma once

#include "framework/services/container.h"
#include "gameplay/level_data/level_picture.h"
#include "gameplay/play/play_session.h"
#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/storage/persistent_data.h"
#include "platform/ui/automation.h"
#include "platform/ui/widget_finder.h"
#include "progress/logic/player_profile.h"
#include "screens/level_template/level_template_scene.h"
#include "screens/windows/game_pause_window.h"
#include "tests/testing/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

/// The level scene with a player profile (level 7, energy 3) over a small level whose red slime wins
/// with one swipe right from (0, 4); a blank "Map" scene to leave to. The windows are driven through
/// taps at their widgets, as a player would.
struct WindowsTest : ::testing::Test {
    static constexpr const char* ONE_SWIPE = "........\n........\n........\n........\n"
                                             "R..*...r\n........\n........\n........\n........";

    Platform::LogCapture log;
    Oozeway::Testing::TempDir temp;
    std::unique_ptr<Platform::HeadlessHost> host;
    std::unique_ptr<Oozeway::Play::PlaySession> session;
    std::shared_ptr<Oozeway::Logic::PlayerProfile> profile =
        std::make_shared<Oozeway::Logic::PlayerProfile>();

    void SetUp() override {
        Platform::PersistentData::SetDirectory(temp.Path().string());
        Framekit::Services::Container::Clear();
        profile->SetCurrentLevelIndex(7);
        profile->SetEnergyAmount(3);
        // As start-up leaves it: a profile that never ran the restore reads as full once the level's
        // energy counter asks for the restore time.
        profile->SetLastEnergyRestoreTime(Platform::Clock::UtcNow());
        Framekit::Services::Container::AddOrReplace(profile);
        host = std::make_unique<Platform::HeadlessHost>();
    }
    void TearDown() override {
        session.reset();
        host.reset();
        Framekit::Services::Container::Clear();
        Platform::PersistentData::Reset();
    }

    /// Opens the level scene with `picture` (a step limit of `steps` when given).
    void Play(const std::string& picture = ONE_SWIPE, int steps = 0, float time = 0) {
        auto level = Logic::LevelGeneration::LevelPicture::Parse(picture, steps, time);
        ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
        host->GetEngine().Scenes().RegisterScene("Map", [] {});
        session = std::make_unique<Oozeway::Play::PlaySession>(*host, level.Value(),
                                                               &Oozeway::Screens::LevelTemplateScene::Open);
        ASSERT_TRUE(session->Scene().Ready());
    }

    Platform::Engine& Engine() { return host->GetEngine(); }
    bool Visible(const std::string& id) { return Platform::WidgetFinder(Engine()).First(id) != nullptr; }
    /// What the driver sees of the visible widget `id`; an object-less report when it is not visible.
    Platform::WidgetInfo Widget(const std::string& id) {
        Platform::WidgetFinder finder(Engine());
        Platform::SceneObject* object = finder.First(id);
        return object ? finder.Describe(*object) : Platform::WidgetInfo{};
    }
    std::string TextOf(const std::string& id) { return Widget(id).text; }
    bool Interactable(const std::string& id) { return Widget(id).interactable; }
    std::string Scene() { return Engine().Scenes().ActiveScene().name; }
    /// A press and release at the visible widget `id`; false when it is not visible.
    bool Tap(const std::string& id) {
        Platform::SceneObject* widget = Platform::WidgetFinder(Engine()).First(id);
        if (!widget) {
            return false;
        }
        Platform::Vector2 at = Platform::Kit::TapPoint(*widget);
        host->TouchDown(0, at);
        host->RunFrame();
        host->TouchUp(0, at);
        host->RunFrame();
        return true;
    }
};
