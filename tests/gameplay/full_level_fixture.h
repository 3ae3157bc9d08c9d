/*
 * Builds a complete level scene in a headless engine and gives tests the means to swipe, find
 * slimes and inspect the field. Load creates the host and then a play session, whose builder
 * callback runs BuildScene; that wires the services, windows and boosters before activating the
 * level initializer. The component references are filled during that step, so they are usable only
 * after Load. The service container, data directory and clock are shared global state, which is
 * why set-up and tear-down reset them.
 */
#pragma once

#include "framework/services/container.h"
#include "framework/view/viewer.h"
#include "framework/view/viewers_controller.h"
#include "gameplay/boosters/destroyer_slime_creator.h"
#include "gameplay/field/field_border.h"
#include "gameplay/hints/hints_service.h"
#include "gameplay/input/swipe_manager.h"
#include "gameplay/level/custom_level_initializer.h"
#include "gameplay/level_data/level_picture.h"
#include "gameplay/outcome/window_data.h"
#include "gameplay/play/cell_aligner.h"
#include "gameplay/play/play_session.h"
#include "gameplay/slimes/slime.h"
#include "gameplay/templates/field_templates.h"
#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/storage/persistent_data.h"
#include "progress/logic/player_profile.h"
#include "tests/testing/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Oozeway::Testing {

/// Records what the level displays for a window record type (the result windows are not built yet).
template <class Data>
class RecordingViewer : public Framekit::View::BaseTargetViewer<Data> {
public:
    using Framekit::View::BaseTargetViewer<Data>::Show;
    // Keeps the base behaviour and stores a copy of the data, so the record does not depend on the
    // caller's object. A null pointer is passed on but not recorded.
    void Show(Data* data) override {
        Framekit::View::BaseTargetViewer<Data>::Show(data);
        if (data) {
            shown.push_back(*data);
        }
    }
    std::vector<Data> shown;
};

/// A designed level with every optional part of the level scene: hints, the destroyer booster, a
/// viewers controller that records the result windows and centres placed objects on their cells, a fresh data
/// directory, and (when asked) a player profile in the Container. The level comes from the given data or from
/// the profile's level file.
struct FullLevelTest : ::testing::Test {
    Platform::LogCapture log;
    Oozeway::Testing::TempDir temp;
    // A reference into temp, which must therefore be declared before it.
    const std::filesystem::path& directory = temp.Path();
    // Declared before the session so that the session, which uses this host, is destroyed first.
    std::unique_ptr<Platform::HeadlessHost> engineHost;
    std::unique_ptr<Play::PlaySession> session;
    Platform::Ref<Logic::HintsService> hints;
    Platform::Ref<Logic::DestroyerSlimeCreator> creator;
    Platform::Ref<RecordingViewer<View::Gui::WinWindowData>> winWindow;
    Platform::Ref<RecordingViewer<View::Gui::LoseWindowData>> loseWindow;
    std::shared_ptr<Logic::PlayerProfile> profile;

    void SetUp() override {
        // The directory is set before a test can create a profile or load a level, so stored data
        // goes to the temporary folder.
        Platform::PersistentData::SetDirectory(directory.string());
        Framekit::Services::Container::Clear();
    }
    void TearDown() override {
        // The session refers to the host and has to go first. The static state is restored
        // afterwards, so the next test in this process does not inherit services, a pinned clock
        // or the temporary directory.
        session.reset();
        engineHost.reset();
        Framekit::Services::Container::Clear();
        Platform::Clock::Unpin();
        Platform::PersistentData::Reset();
    }

    /// A profile in the Container playing level `current`.
    Logic::PlayerProfile& UseProfile(int current, int lastLevel = 0) {
        // To have the level read from the profile, call this before Load, since the scene is built
        // inside Load. The fixture and the container share ownership of the profile.
        profile = std::make_shared<Logic::PlayerProfile>();
        profile->SetCurrentLevelIndex(current);
        profile->SetLastLevelIndex(lastLevel);
        Framekit::Services::Container::AddOrReplace(profile);
        return *profile;
    }

    static ::Logic::LevelGeneration::FieldData Picture(const std::string& picture, int steps = 0,
                                                       float time = 0) {
        auto data = ::Logic::LevelGeneration::LevelPicture::Parse(picture, steps, time);
        // EXPECT is used because ASSERT macros return without a value and cannot stand in a
        // function that returns data.
        EXPECT_TRUE(data.Ok()) << (data.Ok() ? "" : data.ErrorMessage());
        return data.Value();
    }

    /// Builds the scene; with `level` empty the builder reads the profile's level file.
    Play::LevelScene BuildScene(const std::optional<::Logic::LevelGeneration::FieldData>& level) {
        using Platform::SceneObject;
        // The builder runs inside Load after the new host has been created, so the current engine
        // is the one the scene belongs to.
        Platform::Engine& engine = Platform::Engine::Current();
        // The templates have to be registered before the initializer is activated at the end, when
        // the level's objects are created.
        Logic::GameField::FieldTemplates::Register(engine.GetResources());
        Framekit::Services::Container::AddOrReplace(std::make_shared<::Logic::SwipeManager>());

        SceneObject& windows = engine.CreateObject("Windows");
        // The window root stays inactive until the viewers, the aligner and the controller are all
        // attached, then is switched on as a whole.
        windows.SetActive(false);
        winWindow = Platform::Ref<RecordingViewer<View::Gui::WinWindowData>>(
            engine.CreateObject("Win", &windows.GetTransform())
                .AddComponent<RecordingViewer<View::Gui::WinWindowData>>());
        loseWindow = Platform::Ref<RecordingViewer<View::Gui::LoseWindowData>>(
            engine.CreateObject("Lose", &windows.GetTransform())
                .AddComponent<RecordingViewer<View::Gui::LoseWindowData>>());
        // The cell views' stand-in: whatever is placed on a cell goes to its centre.
        engine.CreateObject("CellViews", &windows.GetTransform()).AddComponent<Play::CellAligner>();
        windows.AddComponent<Framekit::View::ViewersController>();
        windows.SetActive(true);

        SceneObject& canvas = engine.CreateObject("Canvas");
        SceneObject& root = engine.CreateObject("Field", &canvas.GetTransform());
        Platform::RectLayout layout;
        // Anchors and pivot at the lower-left corner make FIELD_ORIGIN the corner of cell (0, 0).
        // The size of 640 by 720 gives 8 by 9 cells of 80 units.
        layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
        layout.sizeDelta = {640, 720};
        layout.anchoredPosition = Play::LevelScene::FIELD_ORIGIN;
        root.GetTransform().SetLayout(layout);
        Logic::GameField::FieldBorder::Build(root, 8, 9);
        SceneObject& blocker = engine.CreateObject("InputBlocker", &canvas.GetTransform());
        blocker.SetActive(false);
        auto& stars =
            engine.CreateObject("Stars").AddComponent<Logic::StarRating::MultiplierStarController>();
        hints = Platform::Ref<Logic::HintsService>(
            engine.CreateObject("Hints").AddComponent<Logic::HintsService>());
        auto& destroyer = engine.CreateObject("Destroyer").AddComponent<Logic::DestroyerSlimeCreator>();
        // The creator needs the field root to relate a tap to the field, so it is set before the
        // initializer receives the creator.
        destroyer.gameFieldTransform = Platform::Ref<SceneObject>(root);
        creator = Platform::Ref<Logic::DestroyerSlimeCreator>(destroyer);

        SceneObject& object = engine.CreateObject("LevelInitializer");
        // Kept inactive while the references below are assigned. On an active object the
        // initializer could start before it has its field root, services and level.
        object.SetActive(false);
        auto& initializer = object.AddComponent<Logic::CustomLevelInitializer>();
        initializer.fieldObjectsRoot = Platform::Ref<SceneObject>(root);
        initializer.grid = Platform::Ref<SceneObject>(root);
        initializer.inputBlocker = Platform::Ref<SceneObject>(blocker);
        initializer.starController = Platform::Ref<Logic::StarRating::StarController>(stars);
        initializer.hintsService = hints;
        initializer.destroyerSlimeCreator = creator;
        initializer.givenLevel = level;
        object.SetActive(true);
        // The scene is adopted only after activation, when the initializer has had its chance to
        // start the level.
        return Play::LevelScene::Adopt(initializer, root, &stars);
    }

    /// A fresh engine with the scene; false when the level did not start.
    bool Load(const std::optional<::Logic::LevelGeneration::FieldData>& level) {
        // A second Load in one test drops the earlier scene, session first, so pointers obtained
        // from it must not be used afterwards.
        session.reset();
        engineHost = std::make_unique<Platform::HeadlessHost>(1.0 / 60.0);
        // Without a level the session gets an empty FieldData, but the builder ignores its
        // argument and uses the captured optional. This is how BuildScene can tell that the
        // profile's level file is wanted.
        session = std::make_unique<Play::PlaySession>(
            *engineHost, level.value_or(::Logic::LevelGeneration::FieldData{}),
            [this, level](const ::Logic::LevelGeneration::FieldData&) { return BuildScene(level); });
        return session->Scene().Ready();
    }

    Platform::HeadlessHost& host() { return *engineHost; }
    Logic::LevelController& Controller() { return session->Controller(); }
    Logic::CustomLevelInitializer& Initializer() { return *session->Scene().Initializer(); }
    Logic::GameField::Field& GetField() { return *session->Scene().GetField(); }
    void Swipe(int x, int y, Platform::Vector2 direction) { session->Swipe({x, y}, direction); }

    // Skips null entries and returns the first slime of the colour. It throws when there is none,
    // because a reference cannot express a missing result.
    Logic::Slimes::Slime& SlimeOf(Logic::Slimes::SlimeColor color) {
        for (auto* slime : Controller().Slimes()) {
            if (slime && slime->Color() == color) {
                return *dynamic_cast<Logic::Slimes::Slime*>(slime);
            }
        }
        throw std::logic_error("no slime of that colour");
    }
    // Derived from the slime's position, not from what the cells hold, so it also gives a cell for
    // a slime that is not registered on one.
    Helpers::IntVector2 CellOf(Logic::Slimes::SlimeColor color) {
        return GetField().GetCellPosition(SlimeOf(color).GetTransform().Position().XY());
    }
    /// The created object standing on cell (x, y) with component T, or null.
    template <class T>
    T* At(int x, int y) {
        Platform::SceneObject* root = session->Scene().FieldRoot();
        // The true argument includes inactive objects, so elements that were destroyed or eaten
        // can still be found. Matching goes by position, not by the cell's record.
        for (T* c : root->GetComponentsInChildren<T>(true)) {
            if (GetField().GetCellPosition(c->GetTransform().Position().XY()) == Helpers::IntVector2(x, y)) {
                return c;
            }
        }
        return nullptr;
    }
};

// The y axis points up, in line with row 0 being the bottom row.
inline constexpr Platform::Vector2 Up{0, 1};
inline constexpr Platform::Vector2 Down{0, -1};
inline constexpr Platform::Vector2 Left{-1, 0};
inline constexpr Platform::Vector2 Right{1, 0};

/// Nine rows, the top row (y = 8) first, with `rows` given from y = 0 upward and the rest empty.
inline std::string Rows(std::vector<std::string> fromBottom) {
    // Missing rows are filled with empty ones, and entries past the ninth are cut off.
    fromBottom.resize(9, "........");
    std::string picture;
    // The picture format wants the top row first, so the order is reversed: a single given row
    // "R......r" ends up as the last line, below eight empty ones.
    for (int y = 8; y >= 0; --y) {
        picture += fromBottom[static_cast<std::size_t>(y)] + "\n";
    }
    return picture;
}

} // namespace Oozeway::Testing
