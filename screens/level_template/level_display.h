#pragma once

#include "framework/view/displayable.h"
#include "gameplay/boosters/destroyer_slime_creator.h"
#include "gameplay/hints/hints_service.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "screens/display/game_controller_viewer.h"
#include "screens/display/hints_viewer.h"
#include "screens/display/undo_button_viewer.h"

#include <array>
#include <string>
#include <string_view>

// The level scene's in-level display, built in named parts around the field (which lies between
// y = 310 and y = 1030 of the 720 × 1280 screen and is never covered): the pause control, energy and
// coins, the level's number, steps, stars and time above it; the colour counters and the undo, hints and
// destroyer controls below it; the hints panel, the boosters window and the level's sound. Every control
// plays the shared click. Called by LevelTemplateScene::Build in the order given. Main thread only.
namespace Oozeway::Screens::LevelDisplay {

/// The pieces of the display the level builder goes on with.
struct Parts {
    View::Gui::GameControllerViewer& controller;
    View::Gui::UndoButtonViewer& undo;
    Logic::HintsService& hints;
};

/// The simple viewers the designed-level builder displays once the level is ready.
inline const std::array<Framekit::View::TypeKey, 2> BUTTON_VIEWERS{typeid(View::Gui::HintsButtonViewer),
                                                                   typeid(View::Gui::UndoButtonViewer)};

/// The resource path of a colour's sweet ("Sweet/red" for "Red").
std::string SweetSprite(std::string_view colorName);

/// The counters and controls above and below the field, under one panel that the level controller's
/// display shows; the destroyer control arms `creator`.
Parts Build(Platform::Engine& engine, Platform::Transform& screen, Logic::DestroyerSlimeCreator& creator);
/// The hints panel over the top of the screen; call after the input blocker, so that it stays usable.
void BuildHintsPanel(Platform::Transform& screen, View::Gui::GameControllerViewer& controller);
/// The window the undo control opens when no undo moves are left.
void BuildNotEnoughBoostersWindow(Platform::Transform& screen, const Parts& display);
/// The level's music and effects.
void BuildSound(Platform::Engine& engine);

} // namespace Oozeway::Screens::LevelDisplay
