/*
 * Plays level 3 to a win against a game service started inside the test process, then follows the
 * result from the profile in memory, through the reward line in the log, to the profile read back
 * from storage. The backend client and the profile reach the game through the service container,
 * so both are registered before the play session is opened. Answers from the service come in while
 * the host runs frames, which is why each wait steps the host until its condition holds or the
 * deadline passes.
 */
#include "backend/embedded_backend.h"
#include "framework/services/container.h"
#include "gameplay/level_data/field_data.h"
#include "gameplay/play/play_session.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/storage/persistent_data.h"
#include "progress/data/backend_services.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "screens/level_template/level_template_scene.h"
#include "tests/testing/source_tree.h"
#include "tests/testing/temp_dir.h"
#include "tests/testing/wait.h"

#include <gtest/gtest.h>

namespace OL = Oozeway::Logic;

// The whole win: the level scene, the game service inside the process, the reward and the record.
TEST(LevelReward, AWonLevelIsRewardedByTheBackendAndRaisesTheProfilesLastLevel) {
    // Declared first and so destroyed last: the folder outlives the backend, the host and the
    // session that work in it.
    const Oozeway::Testing::TempDir directory;
    Platform::PersistentData::SetDirectory(directory.Path().string());
    Framekit::Services::Container::Clear();
    // Capturing starts before the service does, so the reward line cannot slip past.
    Platform::LogCapture log;
    {
        auto embedded = Oozeway::Backend::EmbeddedBackend::Start(
            {directory.Path(), Oozeway::Testing::SourcePath("content")});
        ASSERT_TRUE(embedded.Ok()) << embedded.ErrorMessage();
        Platform::Backend::BackendClientSettings settings;
        settings.baseUrl = embedded.Value()->BaseUrl();
        auto services = std::make_shared<Data::BackendServices>(settings);
        Framekit::Services::Container::AddOrReplace(services);
        Platform::HeadlessHost host;
        auto wait = [&](const std::function<bool()>& done) {
            return Oozeway::Testing::StepUntil(
                done, [&] { host.RunFrame(); }, Oozeway::Testing::AnswerDeadline(settings));
        };
        // Only the success callback sets this. A refused login records a failure and leaves the
        // wait below to run out.
        bool loggedIn = false;
        services->Client()->LoginWithDevice(
            {"device-reward", "test", "test", true}, [&](const auto&) { loggedIn = true; },
            [&](const auto& error) { ADD_FAILURE() << error.ErrorMessage; });
        ASSERT_TRUE(wait([&] { return loggedIn; }));

        auto profile = std::make_shared<OL::PlayerProfile>();
        // Has to be the number of the level file loaded below, or the moves would be judged
        // against another level.
        profile->SetCurrentLevelIndex(3);
        Framekit::Services::Container::AddOrReplace(profile);
        // The shipped level 3 and its certified three-star solution: the service pays only for moves that
        // win the level it serves under that number.
        auto level = Logic::LevelGeneration::FieldData::Load(
            Oozeway::Testing::SourcePath("content/levels/Level3.json").string());
        ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
        Oozeway::Play::PlaySession session(host, level.Value(), &Oozeway::Screens::LevelTemplateScene::Open);
        ASSERT_TRUE(session.Scene().Ready());
        // Each entry is a cell and a direction: right from 3,5, then down from 6,5, then right
        // from 6,4.
        auto moves = Oozeway::Play::ParsePlayScript("3,5:R 6,5:D 6,4:R");
        ASSERT_TRUE(moves.Ok());
        for (const auto& move : moves.Value()) {
            session.Run(move);
        }
        ASSERT_TRUE(session.Controller().IsWon());
        EXPECT_EQ(profile->LastLevelIndex(), 3);
        EXPECT_EQ(profile->LevelsManager().GetStarsForLevel(3), 3);
        ASSERT_TRUE(wait([&] {
            for (const auto& entry : log.Entries()) {
                if (entry.message == "Level reward: 40 coins") {
                    return true;
                }
            }
            return false;
        })) << "the reward is in the log";
        // Loads a new profile from storage, so the 3 shows that the win was saved and not just
        // held in memory.
        EXPECT_EQ(OL::Services::SaverAndLoader::Load<OL::PlayerProfile>(OL::PlayerProfile::PLAYER_PROFILE_KEY)
                      .LastLevelIndex(),
                  3);
        // The container gives up its references first; the local pointer still keeps the services
        // alive for the Close call.
        Framekit::Services::Container::Clear();
        services->Close();
    }
    // Outside the inner block, so the session, host and backend are gone before the storage folder
    // is reset.
    Platform::PersistentData::Reset();
}
