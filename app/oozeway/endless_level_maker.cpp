/*
 * Makes endless levels and keeps them in the data folder, each file paired with an entry that says
 * which generator version and player it belongs to. That pair decides whether a level can be used
 * or has to be made. Prepare hands absent levels to Start, whose result comes back through Arrived
 * and is stored, after which Ready finds it. The static functions do the same work directly for
 * callers that have no maker or cannot wait.
 */
#include "app/oozeway/endless_level_maker.h"

#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "progress/logic/services/saver_and_loader.h"
#include "progress/startup/device_login.h"
#include "tools/solver/endless_level.h"

#include <fmt/format.h>

namespace Oozeway::App {

namespace {

using Logic::Services::SaverAndLoader;

// StartLevel builds this name for itself when it looks for the file, so the two have to change
// together.
std::string FileName(std::int32_t number) {
    return fmt::format("Level{0}", number);
}

// What a stored endless level was made for: another player's (before the first login the device's id stands
// in) or another version's file under the same name is made again.
std::string Owner(const std::string& playerId) {
    return fmt::format("{0} {1}", Tools::Solver::ENDLESS_GENERATOR_VERSION, playerId);
}

std::string OwnerKey(std::int32_t number) {
    return fmt::format("EndlessLevel{0}", number);
}

} // namespace

// Works from its arguments alone and touches no member, so a worker thread can run it; writing the
// result is left to the caller.
Platform::Result<std::string> EndlessLevelMaker::Make(const std::string& playerId, std::int32_t number) {
    // The generators report every attempt; only what goes wrong is kept.
    const Platform::ScopedThreadLogLevel quiet(Platform::LogType::Warning);
    auto level = Tools::Solver::EndlessLevel(playerId, number);
    if (!level) {
        return Platform::Error{level.ErrorMessage()};
    }
    return Tools::Solver::WriteLevelFile(level.Value().design);
}

std::string EndlessLevelMaker::Stored(std::int32_t number) {
    // An absent entry loads as empty text, which cannot match an owner because that contains at
    // least a blank.
    if (SaverAndLoader::Load(OwnerKey(number), "") != Owner(Logic::DeviceLogin::PlayerId())) {
        return "";
    }
    return SaverAndLoader::LoadFromData(FileName(number));
}

bool EndlessLevelMaker::Store(std::int32_t number, const std::string& playerId, const std::string& text) {
    // The file goes first: if it cannot be written, the owner entry stays as it was and does not
    // vouch for text that was not saved.
    return SaverAndLoader::SaveToData(FileName(number), text) &&
           SaverAndLoader::Save(OwnerKey(number), std::string_view(Owner(playerId)));
}

bool EndlessLevelMaker::Ready(std::int32_t number) const {
    if (number < FIRST_LEVEL) {
        return false;
    }
    const std::string owner = Owner(Logic::DeviceLogin::PlayerId());
    auto known = ready.find(number);
    // The owner is compared on every call, so when the player's id changes, the remembered answer
    // no longer counts and the data folder is asked again.
    if (known != ready.end() && known->second == owner) {
        return true;
    }
    // A "no" is not remembered, so a level that arrives later is noticed by the next call.
    if (Stored(number).empty()) {
        return false;
    }
    ready[number] = owner;
    return true;
}

void EndlessLevelMaker::Prepare(std::int32_t number) {
    // Prepare(205) covers 205 and 206. `making` holds back a second start while the first is still
    // under way.
    for (std::int32_t n : {number, number + 1}) {
        if (n >= FIRST_LEVEL && !making.contains(n) && !Ready(n)) {
            Start(n);
        }
    }
}

Platform::Result<std::string> EndlessLevelMaker::MakeNow(std::int32_t number) {
    return Make(Logic::DeviceLogin::PlayerId(), number);
}

void EndlessLevelMaker::Arrived(std::int32_t number, const std::string& playerId,
                                const Platform::Result<std::string>& text) {
    // Cleared whatever the outcome, so a later Prepare can try a failed level again.
    making.erase(number);
    if (!text) {
        Platform::Log::Error(
            fmt::format("Endless level {0} could not be made: {1}", number, text.ErrorMessage()));
        return;
    }
    // Filed under the player it was made for, not the current one. If the player has changed
    // meanwhile, Stored turns the file down.
    if (!Store(number, playerId, text.Value())) {
        Platform::Log::Error(
            fmt::format("Endless level {0} could not be written to the data folder", number));
        return;
    }
    Platform::Log::Info(fmt::format("Endless level {0} is ready", number));
}

// The maker has to be owned by a shared_ptr, because Start calls weak_from_this to let late
// results find out whether it still exists.
EndlessLevelsInPlay::EndlessLevelsInPlay() : maker(std::make_shared<EndlessLevelMaker>()) {
    Framekit::Services::Container::AddOrReplace(maker);
}

EndlessLevelsInPlay::~EndlessLevelsInPlay() {
    Framekit::Services::Container::Remove<Logic::IEndlessLevels>();
}

int PrintEndlessLevel(std::int32_t number, std::FILE* out, std::FILE* errors) {
    std::string text = EndlessLevelMaker::Stored(number);
    if (text.empty()) {
        auto made = EndlessLevelMaker::MakeNow(number);
        if (!made) {
            std::fprintf(errors, "oozeway: %s\n", made.ErrorMessage().c_str());
            return 1;
        }
        text = std::move(made.Value());
    }
    std::fputs(text.c_str(), out);
    return 0;
}

} // namespace Oozeway::App
