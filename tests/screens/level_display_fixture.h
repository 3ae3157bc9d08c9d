#pragma once

#include "framework/services/container.h"
#include "gameplay/level_data/level_picture.h"
#include "gameplay/play/play_session.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/persistent_data.h"
#include "platform/ui/automation.h"
#include "platform/ui/widget_finder.h"
#include "progress/logic/player_profile.h"
#include "screens/level_template/level_template_scene.h"
#include "tests/testing/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Oozeway::Testing {

/// two_colours.json: red (0, 4) slides right over a star into the wall at (7, 4).
inline const std::string TWO_COLOURS =
    "#......#\n.g..*...\n........\n...2....\nR..*...#\n........\n..#.....\n........\nG.....r.";

/// The level scene played with a profile whose current level is the one asked for (its undo moves, its
/// level number), in a data folder of the test's own.
struct LevelDisplayTest : ::testing::Test {
    Platform::LogCapture log;
    TempDir temp;
    std::shared_ptr<Logic::PlayerProfile> profile;
    std::unique_ptr<Platform::HeadlessHost> host;
    std::unique_ptr<Play::PlaySession> session;

    void SetUp() override { Platform::PersistentData::SetDirectory(temp.Path().string()); }
    void TearDown() override {
        session.reset();
        host.reset();
        Framekit::Services::Container::Clear();
        Platform::PersistentData::Reset();
    }

    /// Plays TWO_COLOURS as the player's `level`, with a new profile unless one is given.
    void Open(int level, int steps = 0, float time = 0,
              std::shared_ptr<Logic::PlayerProfile> given = nullptr) {
        session.reset();
        host = std::make_unique<Platform::HeadlessHost>();
        Framekit::Services::Container::Clear();
        profile = given ? std::move(given) : std::make_shared<Logic::PlayerProfile>();
        profile->SetCurrentLevelIndex(level);
        Framekit::Services::Container::AddOrReplace(profile);
        auto data = ::Logic::LevelGeneration::LevelPicture::Parse(TWO_COLOURS, steps, time);
        ASSERT_TRUE(data.Ok()) << data.ErrorMessage();
        session =
            std::make_unique<Play::PlaySession>(*host, data.Value(), &Screens::LevelTemplateScene::Open);
        ASSERT_TRUE(session->Scene().Ready());
    }
    Platform::SceneObject* Visible(const std::string& id) {
        return Platform::WidgetFinder(host->GetEngine()).First(id);
    }
    std::string TextOf(const std::string& id) {
        Platform::SceneObject* widget = Visible(id);
        return widget ? Platform::WidgetFinder(host->GetEngine()).Describe(*widget).text : "(not shown)";
    }
    void Tap(const std::string& id) {
        Platform::SceneObject* widget = Visible(id);
        ASSERT_NE(widget, nullptr) << id;
        Platform::Vector2 at = Platform::Kit::TapPoint(*widget);
        host->TouchDown(0, at);
        host->RunFrame();
        host->TouchUp(0, at);
        host->RunFrame();
    }
    /// The back key, down in one frame and up in the next.
    void Back() {
        host->PressBack();
        host->RunFrames(2);
    }
    void StepRight() { session->Swipe({0, 4}, {1, 0}); }
    int Steps() const { return session->Controller().GetStepCounter().Steps(); }
};

} // namespace Oozeway::Testing
