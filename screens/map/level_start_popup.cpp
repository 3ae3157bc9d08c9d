/*
 * Runs the window that opens before a level: Build creates its parts once, Show fills them for the
 * level in the target data, and the buttons start the level or close the window. Each sweet colour
 * has a counter from the start, and ShowSweets reveals and centres the ones the level needs. Play
 * leads to OnLevelReady, either directly or through the energy window's callback; that method
 * stores the level index in the profile and loads the tutorial or the level scene. Profile and
 * target may be missing, so the handlers check for them.
 */
#include "screens/map/level_start_popup.h"

#include "framework/analytics/events_controller.h"
#include "framework/database/runtime_database.h"
#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "gameplay/outcome/window_data.h"
#include "gameplay/templates/field_templates.h"
#include "platform/core/log.h"
#include "platform/core/text_case.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "progress/tables/tutorial_steps_table.h"
#include "screens/tutorial/tutorial_lookup.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <memory>
#include <utility>
#include <vector>

namespace Oozeway::View::Gui {
namespace {

using Logic::Slimes::SlimeColor;

/// The colours that have sweets (exits).

/// The distance between two colours of the colour panel.
constexpr float SWEET_STEP = 130;

// Build and ShowSweets both place slots through this, so a slot keeps its size and height and only
// its x changes.
Platform::RectLayout SweetPlace(float x) {
    return Platform::Kit::At(Platform::Kit::Anchor::Center, {x, 0}, {120, 140});
}

// Asks Contains before Get, so a missing profile comes back as null; callers must test the result.
std::shared_ptr<Logic::PlayerProfile> Profile() {
    using Framekit::Services::Container;
    return Container::Contains<Logic::PlayerProfile>() ? Container::Get<Logic::PlayerProfile>() : nullptr;
}

} // namespace

LevelStartPopup& LevelStartPopup::Build(Platform::Transform& parent, Platform::AudioSource& tapSound) {
    using namespace Platform::Kit;
    Platform::Kit::WindowFrame frame = Platform::Kit::Window(parent, ID, {600, 720}, "Map/popup_panel", "");
    auto& popup = frame.root.AddComponent<LevelStartPopup>();
    popup.levelLabel = Platform::Ref<Platform::Text>(frame.title);
    popup.tapSound = Platform::Ref<Platform::AudioSource>(tapSound);

    Platform::SceneObject& starsRow = Panel(frame.panel, "Stars", At(Anchor::Top, {0, 170}, {300, 90}));
    auto& stars = starsRow.AddComponent<MapStarsViewer>();
    stars.hideOnCreate = false;
    for (int i = 0; i < 3; ++i) {
        Platform::Image& slot = Picture(starsRow.GetTransform(), "Star/star_empty",
                                        At(Anchor::Center, {-95.0f + 95 * i, 0}, {84, 84}));
        // The viewer gets just the full star, a child of the empty one, so hiding it uncovers the
        // empty star.
        stars.stars.emplace_back(Picture(slot.GetTransform(), "Star/star", Fill()).GameObject());
    }
    popup.starsViewer = Platform::Ref<MapStarsViewer>(stars);

    Label(frame.panel, "Sweets to eat", At(Anchor::Top, {0, 262}, {500, 50}), 32, INK);
    Platform::SceneObject& sweets = Panel(frame.panel, "Sweets", At(Anchor::Top, {0, 370}, {520, 140}));
    auto& panel = sweets.AddComponent<SweetsPanel>();
    for (std::size_t i = 0; i < Logic::Slimes::SWEET_COLORS.size(); ++i) {
        SlimeColor color = Logic::Slimes::SWEET_COLORS[i];
        // These first positions (0, 130, 260 and so on) are provisional, as ShowSweets lays out
        // the slots it shows. The slot's id joins the popup's ID and the colour's name.
        Platform::SceneObject& slot =
            Identify(Panel(sweets.GetTransform(), "", SweetPlace(SWEET_STEP * static_cast<float>(i))),
                     fmt::format("{0}/{1}", ID, Platform::EnumToString(color)));
        Picture(slot.GetTransform(), "Sweet/" + Platform::ToLower(Platform::EnumToString(color)),
                At(Anchor::Top, {0, 45}, {88, 88}));
        auto& view = slot.AddComponent<SweetsCountView>();
        view.color = color;
        view.countText = Platform::Ref<Platform::Text>(
            Label(slot.GetTransform(), "", At(Anchor::Bottom, {0, -22}, {120, 48}), 40, INK));
        panel.sweetsCountViews.emplace_back(view);
    }
    popup.sweetsPanel = Platform::Ref<SweetsPanel>(panel);

    Platform::Button& play =
        Button(frame.panel, PLAY_ID, At(Anchor::Bottom, {0, -95}, {300, 110}), "UI/button_green");
    Label(play.GetTransform(), "Play", Fill(), 50);
    Platform::Button& close =
        Button(frame.panel, CLOSE_ID, At(Anchor::TopRight, {-30, 30}, {96, 96}), "UI/button_round");
    Picture(close.GetTransform(), "Icons/close", At(Anchor::Center, {0, -3}, {52, 52}));
    OnClick(play, popup, &LevelStartPopup::TapSound);
    OnClick(close, popup, &LevelStartPopup::TapSound);
    OnClick(play, popup, &LevelStartPopup::OnPlayButtonClicked);
    OnClick(close, popup, &LevelStartPopup::Close);
    return popup;
}

// Each exit in the level stands for one sweet: an item counts when its template path is exactly
// this colour's exit path, so three red exits give 3 for red.
int LevelStartPopup::CountSweets(const ::Logic::LevelGeneration::FieldData& level, SlimeColor color) {
    std::string exit = Logic::GameField::FieldTemplates::ExitPath(color);
    return static_cast<int>(std::count_if(level.FieldItems.begin(), level.FieldItems.end(),
                                          [&exit](const auto& item) { return item.TemplatePath == exit; }));
}

void LevelStartPopup::Show(LevelStartPopupData* data) {
    int level = data ? data->LevelIndex : 0;
    EventsController::SendEvent("Screen_lvl_start", "Level", fmt::format("{0}", level));
    BaseTargetViewer::Show(data);
    if (SweetsPanel* panel = sweetsPanel.Get()) {
        // The popup can be shown for one level after another, and ShowSweets may return early or
        // reveal fewer colours, so counters left from the previous level are hidden first.
        for (SlimeColor color : Logic::Slimes::SWEET_COLORS) {
            if (SweetsCountView* view = panel->GetViewer(color)) {
                view->Hide();
            }
        }
        ShowSweets(*panel, level);
    }
    auto profile = Profile();
    if (Platform::Text* label = levelLabel.Get(); label && profile) {
        label->SetText(fmt::format("lvl {0}", level));
    }
    if (MapStarsViewer* stars = starsViewer.Get()) {
        int best = profile ? profile->LevelsManager().GetStarsForLevel(level) : 0;
        stars->Show(Framekit::View::DisplayTarget(std::make_shared<MapStarsViewerData>(best)));
    }
}

// Level 7 is read from the data named "Level7". Empty or unreadable data leaves the counters
// hidden, as Show has just hidden them; only the unreadable case logs a warning.
void LevelStartPopup::ShowSweets(SweetsPanel& panel, int level) {
    std::string name = fmt::format("Level{0}", level);
    std::string text = Logic::Services::SaverAndLoader::LoadFromData(name);
    if (text.empty()) {
        return;
    }
    auto data = ::Logic::LevelGeneration::FieldData::FromJson(text);
    if (!data) {
        Platform::Log::Warning(
            fmt::format("LevelStartPopup: {0}.json cannot be read: {1}", name, data.ErrorMessage()));
        return;
    }
    // Collected first because the number of colours decides where the row starts; colours with no
    // exits take no place in it.
    std::vector<std::pair<SweetsCountView*, int>> shown;
    for (SlimeColor color : Logic::Slimes::SWEET_COLORS) {
        int count = CountSweets(data.Value(), color);
        if (SweetsCountView* view = panel.GetViewer(color); view && count > 0) {
            shown.emplace_back(view, count);
        }
    }
    // The colours of the level stand side by side in the middle of the panel.
    float first = -SWEET_STEP * static_cast<float>(shown.size() - 1) / 2;
    // Three colours give first = -130 and places at -130, 0 and 130; two give -65 and 65.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto [view, count] = shown[i];
        view->GetTransform().SetLayout(SweetPlace(first + SWEET_STEP * static_cast<float>(i)));
        view->Show();
        view->UpdateCount(count);
    }
}

void LevelStartPopup::TapSound() {
    if (Platform::AudioSource* sound = tapSound.Get()) {
        sound->Play();
    }
}

void LevelStartPopup::OnPlayButtonClicked() {
    LevelStartPopupData* data = Target();
    auto profile = Profile();
    // Index 0 stands for no level, the same value Show uses when it has no data.
    if (!data || data->LevelIndex == 0 || !profile) {
        return;
    }
    if (profile->EnergyAmount() <= 0) {
        // The callback may run after the popup is gone, so it holds a Ref and does nothing when
        // Get returns null.
        Platform::Ref<LevelStartPopup> self(*this);
        Framekit::View::Displayer::Instance().Display(
            Framekit::View::DisplayTarget(std::make_shared<Gui::NotEnoughEnergyWindowData>([self] {
                if (LevelStartPopup* popup = self.Get()) {
                    popup->OnLevelReady();
                }
            })));
        return;
    }
    EventsController::SendEvent("Play_lvl_button", "PressButton", fmt::format("{0}", data->LevelIndex));
    OnLevelReady();
}

void LevelStartPopup::Close() {
    int level = Target() ? Target()->LevelIndex : 0;
    EventsController::SendEvent("Close_lvl_button", "Level", fmt::format("{0}", level));
    Hide();
}

// Checks target and profile again, since the energy window's callback arrives later and they may
// have changed by then. The energy itself is tested only in OnPlayButtonClicked.
void LevelStartPopup::OnLevelReady() {
    LevelStartPopupData* data = Target();
    auto profile = Profile();
    if (!data || data->LevelIndex == 0 || !profile) {
        return;
    }
    profile->SaveProfile();
    // Must come before the load: the level scene builds the profile's current level when it was
    // given no other.
    profile->SetCurrentLevelIndex(data->LevelIndex);
    Services::ScenesLoader::LoadScene(
        Screens::TutorialToShow(*profile, data->LevelIndex) ? TUTORIAL_SCENE : LEVEL_SCENE, true);
}

} // namespace Oozeway::View::Gui
