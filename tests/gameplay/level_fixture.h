#pragma once

#include "framework/services/container.h"
#include "gameplay//field/field_border.h"
#include "gameplay/level_data/level_picture.h"
#include "gameplay/play/play_session.h"
#include "gameplay/slimes/slime.h"
#include "gameplay/templates/field_templates.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "rules/field_size.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

namespace Oozeway::Testing {

/// A level drawn as a picture (see LevelPicture), played headless through swipes and real physics.
/// Every Load starts a fresh engine, so one test may play several levels.
struct LevelTest : ::testing::Test {
    Platform::LogCapture log;
    std::unique_ptr<Platform::HeadlessHost> engineHost;
    std::unique_ptr<Play::PlaySession> session;

    void TearDown() override {
        session.reset();
        engineHost.reset();
        Framekit::Services::Container::Clear();
    }

    Platform::HeadlessHost& host() { return *engineHost; }

    Play::PlaySession& Load(std::string_view picture, int steps = 0, float time = 0,
                            Play::StarCounting counting = Play::StarCounting::Multiplier) {
        TearDown();
        engineHost = std::make_unique<Platform::HeadlessHost>(1.0 / 60.0);
        auto data = ::Logic::LevelGeneration::LevelPicture::Parse(picture, steps, time);
        EXPECT_TRUE(data.Ok()) << (data.Ok() ? "" : data.ErrorMessage());
        session = std::make_unique<Play::PlaySession>(*engineHost, data.Value(), counting);
        EXPECT_TRUE(session->Scene().Ready());
        return *session;
    }

    Logic::LevelController& Controller() { return session->Controller(); }

    /// The slime of this colour (the first one).
    Logic::Slimes::Slime& SlimeOf(Logic::Slimes::SlimeColor color) {
        for (auto* slime : Controller().Slimes()) {
            if (slime && slime->Color() == color) {
                return *dynamic_cast<Logic::Slimes::Slime*>(slime);
            }
        }
        ADD_FAILURE() << "no slime of that colour";
        throw std::logic_error("no slime");
    }

    /// The cell under the slime, as the report gives it.
    Helpers::IntVector2 CellOf(Logic::Slimes::SlimeColor color) {
        return session->Scene().GetField()->GetCellPosition(SlimeOf(color).GetTransform().Position().XY());
    }

    void Swipe(int x, int y, Platform::Vector2 direction) { session->Swipe({x, y}, direction); }
};

/// A bare field root with the element templates and the border wall, without a level controller: for
/// what slimes and elements do on their own. One physics step per frame.
struct FieldSceneTest : ::testing::Test {
    Platform::LogCapture log;
    Platform::HeadlessHost host{0.02};
    Platform::Engine& engine = host.GetEngine();
    Platform::SceneObject& root = MakeRoot();

    void TearDown() override { Framekit::Services::Container::Clear(); }

    Platform::SceneObject& MakeRoot() {
        Logic::GameField::FieldTemplates::Register(engine.GetResources());
        Platform::SceneObject& field = engine.CreateObject("Field");
        Logic::GameField::FieldBorder::Build(field, 8, 9);
        return field;
    }
    /// A copy of a template standing on cell (x, y).
    Platform::SceneObject& Spawn(const std::string& path, int x, int y) {
        Platform::SceneObject* copy = Platform::Resources::Instantiate(path, &root.GetTransform());
        EXPECT_NE(copy, nullptr) << path;
        copy->GetTransform().SetAnchoredPosition(
            {80.0f * static_cast<float>(x) + 40, 80.0f * static_cast<float>(y) + 40});
        return *copy;
    }
    template <class T>
    T& SpawnAs(const std::string& path, int x, int y) {
        return *Spawn(path, x, y).GetComponent<T>();
    }
    static Helpers::IntVector2 CellUnder(const Platform::SceneObject& object) {
        Platform::Vector3 p = object.GetTransform().Position();
        return {static_cast<int>(p.x / 80), static_cast<int>(p.y / 80)};
    }
};

/// A level picture with `row` as row y = 4 and every other row empty.
inline std::string RowFour(const std::string& row) {
    std::string picture;
    for (int y = Oozeway::Logic::GameField::DIMENTION_Y - 1; y >= 0; --y) {
        picture += (y == 4 ? row : std::string("........")) + "\n";
    }
    return picture;
}

inline constexpr Platform::Vector2 Up{0, 1};
inline constexpr Platform::Vector2 Down{0, -1};
inline constexpr Platform::Vector2 Left{-1, 0};
inline constexpr Platform::Vector2 Right{1, 0};

} // namespace Oozeway::Testing
