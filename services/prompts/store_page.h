#pragma once

#include <string>
#include <string_view>

namespace Tartlings::Logic {

/// The game as the app store knows it. Settings, not secrets: they are the public page of the game.
class StorePage {
public:
    /// The app-details address of the store the game is published in; the package identifier follows.
    static constexpr std::string_view GOOGLE_PLAY_PAGE = "https://play.google.com/store/apps/details?id=";
    /// The application's package identifier.
    static constexpr std::string_view PACKAGE_ID = "com.tartlings.oozeway";
    /// The application's own version, compared with the published one at start-up.
    static constexpr std::string_view VERSION = "1.0.0";

    /// The game's page: GOOGLE_PLAY_PAGE followed by PACKAGE_ID.
    static std::string Address() { return std::string(GOOGLE_PLAY_PAGE) + std::string(PACKAGE_ID); }
};

} // namespace Tartlings::Logic
