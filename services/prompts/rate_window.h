#pragma once

#include "framework/view/viewer.h"
#include "platform/core/enum_names.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tartlings::Logic {

/// Asks once per installation for a rating, after the player has won more than 13 levels. The answer,
/// whatever it is, is kept under "rateUs" in the key-value store (0 not yet asked or answered, 1
/// answered), so the window never comes back. Put it on an object that stays active, with the window
/// itself as `objectToHide`: it decides when it starts. Main thread only.
class RateWindow final : public Framekit::View::BaseViewer {
public:
    static constexpr std::string_view RATE_US_KEY = "rateUs";
    /// The window shows once the highest level won is above this.
    static constexpr std::int32_t LEVELS_BEFORE_ASKING = 13;

    enum class Rates : std::int32_t { Bad = 0, Avarange = 1, Good = 2 };

    void OnBadButtonClicked();
    void OnAvarangeButtonClicked();
    /// Opens the game's store page, then answers.
    void OnGoodButtonClicked();
    void OnLaterButtonClicked();

    /// Whether this installation should be asked now: a profile in the Container whose highest level
    /// won is above LEVELS_BEFORE_ASKING, and "rateUs" still 0.
    static bool ShouldAsk();

protected:
    void Start() override;

private:
    /// Stores that the player answered (a rating, or none for later) and hides the window.
    void Answer(std::optional<Rates> rating);
};

} // namespace Tartlings::Logic

template <>
inline constexpr auto
    Platform::EnumNames<Tartlings::Logic::RateWindow::Rates> = Platform::Names("Bad", "Avarange", "Good");
