/*
 * Compares the two star controllers on a level whose three stars all lie in the red slime's path.
 * One counts a star as soon as its removal is announced, the other counts stars that have become
 * inactive, so they agree after the flight and differ while a star is flying or was switched off
 * by other means. A probe serves as the view the stars fly to.
 */
#include "gameplay/elements/display_services.h"
#include "gameplay/elements/star.h"
#include "gameplay/stars/star_controller.h"
#include "level_fixture.h"

using namespace Oozeway::Testing;
using Oozeway::Logic::GameField::IStarsView;
using Oozeway::Logic::GameField::Star;
using Oozeway::Logic::StarRating::ManualStarController;
using Oozeway::Logic::StarRating::MultiplierStarController;
using Oozeway::Logic::StarRating::StarController;

namespace {

/// A stars view the stars fly to.
class StarsViewProbe final : public IStarsView {
public:
    int increased = 0;
    int updated = 0;
    Platform::Vector3 IncreaseStar() override {
        ++increased;
        return {360, 1100, 0};
    }
    void UpdateStars() override { ++updated; }
};

// Stars in columns 1, 3 and 5, and a wall in column 7 that stops the slime in column 6, past all
// of them.
const char* THREE_STARS = "........\n"
                          "........\n"
                          "........\n"
                          "........\n"
                          "R*.*.*.#\n"
                          "........\n"
                          "........\n"
                          "........\n"
                          "........";

} // namespace

TEST_F(LevelTest, BothControllersCountStarsWhoseFlightHasEnded) {
    for (auto counting : {Oozeway::Play::StarCounting::Multiplier, Oozeway::Play::StarCounting::Manual}) {
        Load(THREE_STARS, 0, 0, counting);
        auto view = std::make_shared<StarsViewProbe>();
        // The probe goes in after Load and before the swipe, so it is in place when the stars are
        // hit.
        Framekit::Services::Container::AddOrReplace(view);
        auto stars = session->Scene().FieldRoot()->GetComponentsInChildren<Star>();
        ASSERT_EQ(stars.size(), 3u);
        // Two of them are collected and have flown.
        stars[2]->GameObject().SetActive(false);
        Swipe(0, 4, Right);
        host().RunSeconds(1.1);
        EXPECT_EQ(view->increased, 2);
        EXPECT_EQ(view->updated, 2);
        EXPECT_EQ(session->Scene().Stars()->Calculate(),
                  counting == Oozeway::Play::StarCounting::Manual ? 3 : 2)
            << "a star inactive for another reason counts only for the manual controller";
    }
}

TEST_F(LevelTest, AStarStillFlyingCountsOnlyForTheMultiplierController) {
    for (auto counting : {Oozeway::Play::StarCounting::Multiplier, Oozeway::Play::StarCounting::Manual}) {
        Load(THREE_STARS, 0, 0, counting);
        Framekit::Services::Container::AddOrReplace(std::make_shared<StarsViewProbe>());
        auto& red = SlimeOf(Oozeway::Logic::Slimes::SlimeColor::Red);
        Platform::Vector2 from = Oozeway::Play::LevelScene::CellCentre(0, 4);
        host().TouchDown(0, from);
        host().RunFrame();
        host().TouchUp(0, from + Right * 60);
        host().RunFrame();
        // Waits only for the slime to stop, not for the stars to land, so all three are still in
        // flight at the check.
        host().RunUntil([&] { return !red.IsMoving(); }, 200);
        EXPECT_EQ(Controller().Stars(), counting == Oozeway::Play::StarCounting::Manual ? 0 : 3);
    }
}

TEST(StarControllerInit, RepeatedInitCountsAStarOnce) {
    Platform::HeadlessHost host;
    auto& star = host.GetEngine().CreateObject("star").AddComponent<Star>();
    auto& controller = host.GetEngine().CreateObject("stars").AddComponent<MultiplierStarController>();
    controller.Init({&star});
    // A second subscription to the same star would make one removal count as 2.
    controller.Init({&star});
    star.Removed()();
    EXPECT_EQ(controller.Calculate(), 1);
}

TEST_F(LevelTest, WithoutAStarControllerTheLevelRatesNoStars) {
    Load(THREE_STARS);
    auto data = ::Logic::LevelGeneration::LevelPicture::Parse(THREE_STARS);
    // Built by hand with a null star controller, which Stars() must answer with 0.
    Oozeway::Logic::LevelController bare(data.Value(), nullptr, {}, {}, nullptr,
                                         static_cast<StarController*>(nullptr));
    EXPECT_EQ(bare.Stars(), 0);
}
