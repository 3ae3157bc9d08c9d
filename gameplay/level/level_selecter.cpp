/*
 * Parses the typed text, converts it to a level index, stores and saves it in the player profile,
 * then reloads the map. Every check comes before the first change, so a refused input leaves the
 * profile untouched.
 */
#include "gameplay/level/level_selecter.h"

#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "progress/logic/player_profile.h"

#include <algorithm>
#include <charconv>

void LevelSelecter::SetLevel() {
    Platform::InputField* field = lvl.Get();
    if (!field) {
        return;
    }
    const std::string& text = field->GetText();
    int n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops at the first character it cannot use and skips no leading spaces, so "12a"
    // and " 12" are both refused.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return;
    }
    using Framekit::Services::Container;
    if (!Container::Contains<Oozeway::Logic::PlayerProfile>()) {
        return;
    }
    auto profile = Container::Get<Oozeway::Logic::PlayerProfile>();
    // "12" gives 11, "1" gives 0 and is raised to 1, "250" gives 249 and is lowered to 199.
    profile->HardSetLevel(std::clamp(n - 1, 1, MAX_LEVEL_INDEX));
    profile->SaveProfile();
    Oozeway::Services::ScenesLoader::LoadScene("Map", true);
}
