/*
 * Connects the level's logic objects to the texts and pictures of the strip. A target viewer's
 * Show first passes the target to its base class; the level, steps, time and hints viewers then
 * subscribe to a signal through KeepWhileShown, and later signals rewrite the text. The sweets and
 * stars strips also register themselves in the service container, where flying pieces can find
 * their destination. The buttons go the other way and call into the logic through references that
 * they check on each press.
 */
#include "screens/level_template/hud.h"

#include "framework/services/container.h"
#include "gameplay/sound/game_sounds.h"
#include "platform/scene/scene_object.h"
#include "progress/logic/player_profile.h"

#include <cmath>
#include <fmt/format.h>

namespace Oozeway::View::Hud {

using Framekit::Services::Container;
using Logic::Slimes::SlimeColor;
using Platform::Delegate;

void SweetsStrip::Awake() {
    // Registered under the interface type, replacing an earlier entry, so the strip that woke last
    // is the one found.
    Container::AddOrReplace(static_cast<Logic::GameField::ISweetsPanel&>(*this));
}

Platform::Vector3 SweetsStrip::GetViewer(SlimeColor color) {
    for (const Entry& entry : entries) {
        // An entry with the right colour but no live view is passed over, and the strip's own
        // position is the answer in the end.
        if (entry.color == color && entry.view) {
            return entry.view->GetTransform().Position();
        }
    }
    return GetTransform().Position();
}

void SweetsStrip::UpdateCount(SlimeColor color, int count) {
    for (const Entry& entry : entries) {
        if (entry.color != color) {
            continue;
        }
        // The first update of a colour turns its view on. At 0 only the number is blanked; the
        // view stays on.
        if (Platform::SceneObject* view = entry.view.Get()) {
            view->SetActive(true);
        }
        if (Platform::Text* text = entry.count.Get()) {
            text->SetText(count > 0 ? fmt::format("{0}", count) : "");
        }
        // Only the first entry of a colour is updated; a colour without an entry changes nothing.
        return;
    }
}

void LevelStripViewer::Show(Logic::LevelController* controller) {
    BaseTargetViewer<Logic::LevelController>::Show(controller);
    if (!controller) {
        return;
    }
    if (Platform::Text* label = levelLabel.Get()) {
        label->SetText(
            Container::Contains<Logic::PlayerProfile>()
                ? fmt::format("Level {0}", Container::Get<Logic::PlayerProfile>()->CurrentLevelIndex())
                : std::string("Level"));
    }
    // Show writes no counts itself; they arrive through this signal.
    KeepWhileShown(controller->SweetsChanged.Connect(
        Delegate<void(SlimeColor, int)>(this, &LevelStripViewer::OnSweetsUpdate)));
}

void LevelStripViewer::OnSweetsUpdate(SlimeColor color, int count) {
    if (SweetsStrip* panel = sweets.Get()) {
        panel->UpdateCount(color, count);
    }
}

void StepsStripViewer::Show(Logic::Steps::StepCounter* counter) {
    BaseTargetViewer<Logic::Steps::StepCounter>::Show(counter);
    if (!counter) {
        return;
    }
    KeepWhileShown(
        counter->StepsChanged.Connect(Delegate<void(int)>(this, &StepsStripViewer::UpdateStepsText)));
    // Writes the first number now, as the text would otherwise keep its old content until the next
    // step.
    UpdateStepsText(counter->Steps());
}

// The signal's argument is ignored because the text needs the limit as well, so both numbers come
// from the target. With a limit of 20 and 7 steps taken it shows 13.
void StepsStripViewer::UpdateStepsText(int) {
    Logic::Steps::StepCounter* counter = Target();
    if (Platform::Text* text = counterText.Get(); text && counter) {
        text->SetText(fmt::format("{0}", counter->Limit() - counter->Steps()));
    }
}

void TimeStripViewer::Show(Korvane::Timers::Timer* timer) {
    BaseTargetViewer<Korvane::Timers::Timer>::Show(timer);
    if (!timer) {
        return;
    }
    KeepWhileShown(timer->Elapsed.Connect(Delegate<void(float)>(this, &TimeStripViewer::UpdateText)));
    UpdateText(timer->TimeLeft());
}

void TimeStripViewer::UpdateText(float value) {
    if (Platform::Text* text = secondsText.Get(); text && Target()) {
        // The cast drops the fraction: 9.8 shows as 9, and 0.6 already shows as 0.
        text->SetText(fmt::format("{0}", static_cast<int>(value)));
    }
}

void StarsStripViewer::Awake() {
    // This override hides the viewer's own Awake, so the base version has to be called here.
    BaseTargetViewer<Logic::StarRating::StarController>::Awake();
    Container::AddOrReplace(static_cast<Logic::GameField::IStarsView&>(*this));
}

void StarsStripViewer::Show(Logic::StarRating::StarController* controller) {
    BaseTargetViewer<Logic::StarRating::StarController>::Show(controller);
    UpdateStars();
}

// Returns the place of the next slot and moves the index on by one. It does not show the star;
// UpdateStars does. For an unset slot or past the last one the result is a default vector, and the
// index still grows.
Platform::Vector3 StarsStripViewer::IncreaseStar() {
    Platform::Vector3 position{};
    if (currentIndex < stars.size()) {
        if (Platform::SceneObject* slot = stars[currentIndex].Get()) {
            position = slot->GetTransform().Position();
        }
    }
    ++currentIndex;
    return position;
}

void StarsStripViewer::UpdateStars() {
    Logic::StarRating::StarController* controller = Target();
    if (!controller) {
        return;
    }
    // The slots are set from the total and not added to, so repeated calls give the same picture.
    // With n = 2, slots 0 and 1 are on and slot 2 is off.
    int n = controller->Calculate();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (Platform::SceneObject* slot = stars[i].Get()) {
            slot->SetActive(static_cast<int>(i) < n);
        }
    }
}

void HintsStripViewer::Show(Logic::HintsService* service) {
    BaseTargetViewer<Logic::HintsService>::Show(service);
    shown = Platform::Ref<Logic::HintsService>(service);
    if (service) {
        KeepWhileShown(service->HintSwitched.Connect(
            Delegate<void(int, std::string)>(this, &HintsStripViewer::UpdateHint)));
    }
}

void HintsStripViewer::Hide() {
    // Cleared first, so the three controls find no service from here on.
    shown = nullptr;
    BaseTargetViewer<Logic::HintsService>::Hide();
}

// The index counts from 0 and the label from 1: index 0 of 3 hints reads 1/3. Only the number
// needs the service, so the hint text is written even without it.
void HintsStripViewer::UpdateHint(int index, std::string text) {
    Logic::HintsService* service = shown.Get();
    if (Platform::Text* label = curHintLabel.Get(); label && service) {
        label->SetText(fmt::format("{0}/{1}", index + 1, service->HiintsCount()));
    }
    if (Platform::Text* label = textLabel.Get()) {
        label->SetText(std::move(text));
    }
}

void HintsStripViewer::OnPrevious() {
    if (Logic::HintsService* service = shown.Get()) {
        // Nothing is written here; the labels change when HintSwitched calls UpdateHint.
        service->SwitchHint(false);
    }
}

void HintsStripViewer::OnNext() {
    if (Logic::HintsService* service = shown.Get()) {
        service->SwitchHint(true);
    }
}

void HintsStripViewer::OnClose() {
    if (Logic::HintsService* service = shown.Get()) {
        service->HideHints();
    }
}

void UndoStripButton::OnClick() {
    Sound::GameSounds::Play(Sound::GameSound::TapSound);
    if (LevelStripViewer* viewer = level.Get()) {
        // Null while no level is shown; the press then makes only the sound.
        if (Logic::LevelController* controller = viewer->Controller()) {
            controller->UndoStep();
        }
    }
}

void HintsStripButton::Show() {
    BaseViewer::Show();
    Logic::HintsService* service = hints.Get();
    if (Platform::Image* image = icon.Get()) {
        // The colour is worked out once per Show, while OnClick checks the count again at the
        // press.
        bool any = service && service->HiintsCount() > 0;
        image->SetColor(any ? Platform::Color::White() : Platform::Color(1, 1, 1, 0.4f));
    }
}

void HintsStripButton::OnClick() {
    if (Logic::HintsService* service = hints.Get(); service && service->HiintsCount() > 0) {
        service->ShowHints();
    }
}

void DestroyerStripButton::OnEnable() {
    if (Logic::DestroyerSlimeCreator* creator = destroyerSlimeCreator.Get()) {
        slimeCreated =
            creator->SlimeCreated.Connect(Delegate<void()>(this, &DestroyerStripButton::UpdateView));
    }
}

void DestroyerStripButton::OnDisable() {
    slimeCreated.Disconnect();
}

void DestroyerStripButton::UpdateView() {
    Logic::DestroyerSlimeCreator* creator = destroyerSlimeCreator.Get();
    if (!creator) {
        return;
    }
    if (Platform::Image* image = stateImage.Get()) {
        image->SetColor(creator->IsCreatorActive() ? Platform::Color(0.8f, 0.8f, 0.8f, 1)
                                                   : Platform::Color::White());
    }
    // Without a profile the free use counts as not yet taken. For a fresh profile with a count of
    // 0 the count becomes 1; once the flag is set, a 0 stays 0.
    bool freeUsed = Container::Contains<Logic::PlayerProfile>() &&
                    Container::Get<Logic::PlayerProfile>()->FreeDestroyerSlimeUsed();
    if (creator->SlimesCount() == 0 && !freeUsed) {
        creator->SetSlimesCount(1);
    }
    if (Platform::Text* text = slimesCountText.Get()) {
        text->SetText(fmt::format("{0}", creator->SlimesCount()));
    }
}

void DestroyerStripButton::OnClick() {
    Sound::GameSounds::Play(Sound::GameSound::TapSound);
    Logic::DestroyerSlimeCreator* creator = destroyerSlimeCreator.Get();
    if (!creator || creator->SlimesCount() <= 0) {
        return;
    }
    if (Container::Contains<Logic::PlayerProfile>()) {
        // The free use is marked as taken by the first accepted press, even if a second press
        // disarms the creator again.
        Container::Get<Logic::PlayerProfile>()->SetFreeDestroyerSlimeUsed(true);
    }
    creator->SetIsCreatorActive(!creator->IsCreatorActive());
    UpdateView();
}

} // namespace Oozeway::View::Hud
