#pragma once

#include "framework/timers/timer.h"
#include "framework/view/viewer.h"
#include "gameplay/boosters/destroyer_slime_creator.h"
#include "gameplay/elements/display_services.h"
#include "gameplay/hints/hints_service.h"
#include "gameplay/level/level_controller.h"
#include "gameplay/stars/star_controller.h"
#include "gameplay/steps/step_counter.h"
#include "platform/render/image.h"
#include "platform/render/text.h"
#include "platform/ui/selectable.h"

#include <array>
#include <string>
#include <vector>

// The level scene's small heads-up strip: level number, steps or time left, stars, the sweets still to
// eat, and the undo, hints and destroyer buttons. Every piece is a viewer of the view framework shown by
// the level's logic, as the full in-level display will be.
namespace Oozeway::View::Hud {

/// One colour's sweets still to eat; the panel is the exits' flight target.
class SweetsStrip : public Platform::Component, public Logic::GameField::ISweetsPanel {
public:
    struct Entry {
        Logic::Slimes::SlimeColor color;
        Platform::Ref<Platform::SceneObject> view;
        Platform::Ref<Platform::Text> count;
    };
    std::vector<Entry> entries;

    /// The centre of the colour's view; the panel's own centre for a colour it has no view of.
    Platform::Vector3 GetViewer(Logic::Slimes::SlimeColor color) override;
    /// Shows the colour's view with the count left (empty at 0).
    void UpdateCount(Logic::Slimes::SlimeColor color, int count);

protected:
    void Awake() override;
};

/// The level's number and sweets, shown with the level controller.
class LevelStripViewer : public Framekit::View::BaseTargetViewer<Logic::LevelController> {
public:
    Platform::Ref<Platform::Text> levelLabel;
    Platform::Ref<SweetsStrip> sweets;

    using BaseTargetViewer<Logic::LevelController>::Show;
    void Show(Logic::LevelController* controller) override;
    /// The controller shown, or null.
    Logic::LevelController* Controller() const { return Target(); }

private:
    void OnSweetsUpdate(Logic::Slimes::SlimeColor color, int count);
};

/// The steps left (limit − steps taken), shown with the step counter of a level with a step limit.
class StepsStripViewer : public Framekit::View::BaseTargetViewer<Logic::Steps::StepCounter> {
public:
    Platform::Ref<Platform::Text> counterText;

    using BaseTargetViewer<Logic::Steps::StepCounter>::Show;
    void Show(Logic::Steps::StepCounter* counter) override;

private:
    void UpdateStepsText(int);
};

/// The whole seconds left, shown with the clock of a level with a time limit.
class TimeStripViewer : public Framekit::View::BaseTargetViewer<Korvane::Timers::Timer> {
public:
    Platform::Ref<Platform::Text> secondsText;

    using BaseTargetViewer<Korvane::Timers::Timer>::Show;
    void Show(Korvane::Timers::Timer* timer) override;

private:
    void UpdateText(float value);
};

/// The star slots, filled as stars arrive; the stars' flight target.
class StarsStripViewer : public Framekit::View::BaseTargetViewer<Logic::StarRating::StarController>,
                         public Logic::GameField::IStarsView {
public:
    /// The filled pictures of the slots, left to right.
    std::vector<Platform::Ref<Platform::SceneObject>> stars;

    using BaseTargetViewer<Logic::StarRating::StarController>::Show;
    void Show(Logic::StarRating::StarController* controller) override;
    Platform::Vector3 IncreaseStar() override;
    void UpdateStars() override;

protected:
    void Awake() override;

private:
    std::size_t currentIndex = 0;
};

/// The hints panel: the hint's text and number, with previous, next and close controls.
class HintsStripViewer : public Framekit::View::BaseTargetViewer<Logic::HintsService> {
public:
    Platform::Ref<Platform::Text> textLabel;
    Platform::Ref<Platform::Text> curHintLabel;

    using BaseTargetViewer<Logic::HintsService>::Show;
    void Show(Logic::HintsService* service) override;
    void Hide() override;
    void OnPrevious();
    void OnNext();
    void OnClose();

private:
    void UpdateHint(int index, std::string text);
    // The service is a scene component that may go before the panel hides.
    Platform::Ref<Logic::HintsService> shown;
};

/// The undo control: undoes the shown level's last step.
class UndoStripButton : public Framekit::View::BaseViewer {
public:
    Platform::Ref<LevelStripViewer> level;
    void OnClick();
};

/// The hints control: opens the level's hints (greyed when the level has none).
class HintsStripButton : public Framekit::View::BaseViewer {
public:
    Platform::Ref<Logic::HintsService> hints;
    Platform::Ref<Platform::Image> icon;

    void Show() override;
    void OnClick();
};

/// The destroyer booster's control: arms and disarms the creator while a use is available (a fresh
/// profile has one free use) and shows the count.
class DestroyerStripButton : public Platform::Component {
public:
    Platform::Ref<Logic::DestroyerSlimeCreator> destroyerSlimeCreator;
    Platform::Ref<Platform::Image> stateImage;
    Platform::Ref<Platform::Text> slimesCountText;

    void UpdateView();
    void OnClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::ScopedConnection slimeCreated;
};

} // namespace Oozeway::View::Hud
