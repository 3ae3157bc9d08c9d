/*
 * Takes the game from login to the level map as a chain of steps. Run starts a step; the handler
 * of its answer stores what arrived and calls Run with the next one. `current` holds the step, and
 * `attempt` rises with each Run, so that answers to an earlier try are dropped. A failure before
 * the update check ends in Stop, which leaves `current` as it is for Retry to start from. The
 * order matters: OnLoggedIn registers the PlayerProfile that the segment steps take from the
 * container.
 */
#include "progress/startup/splashscreen_initialization.h"

#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "platform/analytics/analytics_pipeline.h"
#include "platform/core/enum_names.h"
#include "platform/core/log.h"
#include "progress/data/backend_services.h"
#include "progress/data/data_holder_context.h"
#include "progress/economics/economics_helper.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "progress/startup/device_login.h"
#include "progress/startup/map_opening.h"
#include "progress/startup/windows_opener.h"
#include "progress/store/store_content_type.h"
#include "progress/store/store_manager.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace Oozeway::Logic {
namespace {

using Framekit::Services::Container;
using Services::SaverAndLoader;
using Step = SplashscreenInitialization::Step;

/// What the splash says while a step runs.
std::string DoingText(Step step) {
    // There is no default case, so compilers that warn about unhandled enum values can point out a
    // new step without a text.
    switch (step) {
    case Step::LogIn:
        return "Logging in";
    case Step::ReadSegment:
    case Step::CreateUser:
    case Step::SaveSegment:
        return "Setting up your player";
    case Step::Inventory:
        return "Loading your items";
    case Step::Catalog:
    case Step::Store:
        return "Loading the shop";
    case Step::LevelFiles:
        return "Downloading levels";
    case Step::Balances:
        return "Loading your coins";
    case Step::UpdateCheck:
        return "Checking for updates";
    }
    return {};
}

/// What the splash says when a step failed.
std::string FailureText(Step step) {
    switch (step) {
    case Step::LogIn:
        return "Could not log in to the game service.";
    case Step::ReadSegment:
    case Step::CreateUser:
    case Step::SaveSegment:
        return "Could not set up your player on the game service.";
    case Step::Inventory:
        return "Could not load your items.";
    case Step::Catalog:
        return "Could not load the shop's catalogue.";
    case Step::Store:
        return "Could not load the coin store.";
    case Step::LevelFiles:
        return "Could not download the levels.";
    case Step::Balances:
        return "Could not load your coins.";
    // A failed update check does not stop the chain: CheckUpdates logs it and opens the map, so
    // there is no text to show.
    case Step::UpdateCheck:
        break;
    }
    return {};
}

/// The backend client, or null with the reason in `reason`.
Platform::Backend::BackendClient* ReachClient(std::string& reason) {
    auto services = ::Data::BackendServices::Reachable(reason);
    return services ? services->Client() : nullptr;
}

// Level 7 gives "Level7", without padding. The keys asked for, the names looked up in the answer
// and the files in the data folder are all built from this, so they have to change together.
std::string LevelName(int level) {
    return fmt::format("Level{0}", level);
}

} // namespace

// `tried` is taken when the callback is made, so Answer has to be called after Run has raised
// `attempt`. For example, if try 3 is still waiting when Retry begins try 4, a late answer to try
// 3 finds 4 instead of 3 and does nothing. The component is looked up first, because `attempt` can
// be read only while it lives. A callback may run more than once, as the progress of the level
// files needs.
template <class... Args>
std::function<void(Args...)>
SplashscreenInitialization::Answer(void (SplashscreenInitialization::*method)(Args...)) {
    return [self = Platform::Ref<SplashscreenInitialization>(this), tried = attempt, method](Args... args) {
        SplashscreenInitialization* live = self.Get();
        if (live && live->attempt == tried) {
            (live->*method)(args...);
        }
    };
}

std::vector<std::string> SplashscreenInitialization::LevelFileKeys() {
    std::vector<std::string> keys;
    keys.reserve(LEVELS_COUNT);
    for (int level = 1; level <= LEVELS_COUNT; ++level) {
        keys.push_back(fmt::format("B_Levels/{0}", LevelName(level) + ".json"));
    }
    return keys;
}

Platform::Result<std::int32_t>
SplashscreenInitialization::ParseSegmentNumber(const nlohmann::json& functionResult) {
    std::string text = functionResult.is_string() ? functionResult.get<std::string>() : functionResult.dump();
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The second test refuses text left over after the number. 7 and "7" both give 7, while "7a",
    // 7.5, null, an empty string and a number beyond 32 bits are errors.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return Platform::Error{
            fmt::format("\"newUserCreate\" gave '{0}', which is not a whole number", text)};
    }
    return value;
}

void SplashscreenInitialization::Start() {
    // Shown from the first frame, so that a failed login has a screen to say so on.
    Framekit::View::Displayer::Instance().Display(*this);
    Run(Step::LogIn);
}

void SplashscreenInitialization::Retry() {
    // This relies on the order of the enum: UpdateCheck has to stay behind the steps that may be
    // repeated.
    if (current >= Step::UpdateCheck) {
        return;
    }
    Run(current);
}

void SplashscreenInitialization::Run(Step step) {
    // Raised before the step starts, so that the callbacks made below belong to this try and those
    // of the try before it are void.
    ++attempt;
    current = step;
    // The old failure is cleared before SetInfo raises its event, so a listener that asks for the
    // state does not find the new text beside the old error.
    failed = false;
    failure.clear();
    failureDetail.clear();
    SetInfo(DoingText(step));
    // A step may fail before it returns, for instance when there is no client, and then Stop has
    // already run inside this call. Code after the switch could therefore not assume that the step
    // is still waiting.
    switch (step) {
    case Step::LogIn:
        LogIn();
        break;
    case Step::ReadSegment:
        ReadSegment();
        break;
    case Step::CreateUser:
        CreateUser();
        break;
    case Step::SaveSegment:
        SaveSegment();
        break;
    case Step::Inventory:
        ::Data::RemoteRepository::LoadInventory(Answer(&SplashscreenInitialization::OnInventory),
                                                Answer(&SplashscreenInitialization::OnFailed));
        break;
    case Step::Catalog:
        ::Data::RemoteRepository::LoadCatalog(CATALOG_NAME, Answer(&SplashscreenInitialization::OnCatalog),
                                              Answer(&SplashscreenInitialization::OnFailed));
        break;
    // The store is asked for by the enum name of Coins, the same text under which OnStore files
    // the listing.
    case Step::Store:
        ::Data::RemoteRepository::LoadStore(
            CATALOG_NAME, std::string(Platform::EnumToString(::Store::StoreContentType::Coins)),
            Answer(&SplashscreenInitialization::OnStore), Answer(&SplashscreenInitialization::OnFailed));
        break;
    case Step::LevelFiles:
        LoadLevelFiles();
        break;
    case Step::Balances:
        ::Data::RemoteRepository::LoadVirtualCurrency(Answer(&SplashscreenInitialization::OnBalances),
                                                      Answer(&SplashscreenInitialization::OnFailed));
        break;
    case Step::UpdateCheck:
        CheckUpdates();
        break;
    }
}

void SplashscreenInitialization::LogIn() {
    std::string reason;
    // The client is fetched anew at each try instead of being kept, so a Retry can succeed once
    // the services can be reached.
    Platform::Backend::BackendClient* client = ReachClient(reason);
    if (!client) {
        OnFailed(reason);
        return;
    }
    client->LoginWithDevice(DeviceLogin::Request(), Answer(&SplashscreenInitialization::OnLoggedIn),
                            Answer(&SplashscreenInitialization::OnBackendFailed));
}

void SplashscreenInitialization::OnLoggedIn(const Platform::Backend::LoginResult& result) {
    DeviceLogin::Remember(result);
    newlyCreated = result.NewlyCreated;
    if (auto* analytics = Platform::Analytics::AnalyticsPipeline::Current()) {
        analytics->SetPlayer(result.PlayerId);
    }
    // A profile already in the container stays in use. Loading another would leave two objects,
    // and changes made to the first could be lost.
    if (!Container::Contains<PlayerProfile>()) {
        Container::Add(std::make_shared<PlayerProfile>(
            SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY)));
    }
    if (!Container::Contains<WindowsOpener>()) {
        Container::Add(std::make_shared<WindowsOpener>());
    }
    // Needs the profile registered just above.
    Container::Get<PlayerProfile>()->UpdateEnergy();
    // A new account has no stored segment to read, so it goes straight to CreateUser.
    Run(newlyCreated ? Step::CreateUser : Step::ReadSegment);
}

void SplashscreenInitialization::ReadSegment() {
    std::string reason;
    Platform::Backend::BackendClient* client = ReachClient(reason);
    if (!client) {
        OnFailed(reason);
        return;
    }
    client->GetAnalyticsProfile(Answer(&SplashscreenInitialization::OnSegmentRead),
                                Answer(&SplashscreenInitialization::OnBackendFailed));
}

void SplashscreenInitialization::OnSegmentRead(const Platform::Backend::AnalyticsProfile& stored) {
    // The segment lives with the player on the backend: a returning player on a new install keeps the
    // one the first start got.
    auto profile = Container::Get<PlayerProfile>();
    // The Age field carries the segment number: 1 is A and 2 is B. Any other value, such as 0,
    // counts as no segment and does not reach the cast. A valid number overrides the segment in
    // the local profile.
    if (stored.Age == static_cast<int>(UserSegments::A) || stored.Age == static_cast<int>(UserSegments::B)) {
        profile->SetSegment(static_cast<UserSegments>(stored.Age));
        profile->SaveProfile();
        Run(Step::Inventory);
    } else if (static_cast<std::int32_t>(profile->Segment()) > 0) {
        // A device that kept its segment only in its profile (from before the backend kept it) hands it
        // over rather than drawing a new one.
        Run(Step::SaveSegment);
    } else {
        // Neither the backend nor the profile has a segment, so an existing account is set up like
        // a new one.
        Run(Step::CreateUser);
    }
}

void SplashscreenInitialization::SaveSegment() {
    std::string reason;
    Platform::Backend::BackendClient* client = ReachClient(reason);
    if (!client) {
        OnFailed(reason);
        return;
    }
    // Both ways into this step have put a segment in the profile: OnUserCreated sets one, and
    // OnSegmentRead comes here only with a number above 0. A Retry therefore sends the same
    // segment and draws no new one.
    client->SetAnalyticsProfile({static_cast<int>(Container::Get<PlayerProfile>()->Segment())},
                                Answer(&SplashscreenInitialization::OnSegmentSaved),
                                Answer(&SplashscreenInitialization::OnBackendFailed));
}

void SplashscreenInitialization::OnSegmentSaved(const Platform::Backend::AnalyticsProfile&) {
    Run(Step::Inventory);
}

void SplashscreenInitialization::CreateUser() {
    std::string reason;
    Platform::Backend::BackendClient* client = ReachClient(reason);
    if (!client) {
        OnFailed(reason);
        return;
    }
    client->ExecuteFunction({"newUserCreate", nlohmann::json::object(), {}},
                            Answer(&SplashscreenInitialization::OnUserCreated),
                            Answer(&SplashscreenInitialization::OnBackendFailed));
}

void SplashscreenInitialization::OnUserCreated(const Platform::Backend::ExecuteFunctionResult& result) {
    auto number = ParseSegmentNumber(result.FunctionResult);
    if (!number) {
        OnFailed(number.ErrorMessage());
        return;
    }
    auto profile = Container::Get<PlayerProfile>();
    // Odd numbers give A and even ones B: 7 % 2 is 1, so A, and 8 % 2 is 0, so B. The comparison
    // is with 0 and not with 1, because -7 % 2 is -1 in C++.
    profile->SetSegment(number.Value() % 2 != 0 ? UserSegments::A : UserSegments::B);
    // Saved before the backend is told. If SaveSegment then fails and the game is closed, the next
    // start finds this segment in the profile and hands it over.
    profile->SaveProfile();
    Run(Step::SaveSegment);
}

// The balances in this answer are passed over; the Balances step loads them near the end of the
// chain.
void SplashscreenInitialization::OnInventory(const std::vector<Platform::Backend::ItemInstance>& inventory,
                                             const ::Data::RemoteRepository::Balances&) {
    ::Data::DataHelper::GlobalData()->SetInventory(inventory);
    Run(Step::Catalog);
}

void SplashscreenInitialization::OnCatalog(const std::vector<Platform::Backend::CatalogItem>& catalog) {
    ::Data::DataHelper::GlobalData()->SetCatalog(catalog);
    Run(Step::Store);
}

void SplashscreenInitialization::OnStore(const std::vector<Platform::Backend::StoreItem>& listing) {
    auto data = ::Data::DataHelper::GlobalData();
    // value_or gives a copy, or an empty map when no stores are held yet. Other stores in it are
    // kept, and only the Coins entry is replaced.
    auto stores = data->Stores().value_or(std::map<std::string, std::vector<Platform::Backend::StoreItem>>{});
    stores[std::string(Platform::EnumToString(::Store::StoreContentType::Coins))] = listing;
    data->SetStores(std::move(stores));
    // The purchasing service configures its products from this listing, and redelivers purchases the
    // backend has not credited yet.
    ::Store::StoreManager::Create();
    Run(Step::LevelFiles);
}

void SplashscreenInitialization::LoadLevelFiles() {
    // Errors of an earlier try are dropped, or OnLevelFiles could give an old message as the
    // reason for a new failure.
    levelErrors.clear();
    // Sets the display back to 0 at once, so that a Retry does not start with the share the last
    // try had reached.
    OnLevelsProgress(0);
    ::Data::RemoteRepository::LoadAssets(LevelFileKeys(),
                                         Answer(&SplashscreenInitialization::OnLevelsProgress),
                                         Answer(&SplashscreenInitialization::OnLevelFiles),
                                         Answer(&SplashscreenInitialization::OnLevelFileError));
}

void SplashscreenInitialization::OnLevelsProgress(float share) {
    levelsProgress = share;
    // Rounded rather than cut: should the product for 12 of 99 come out as 11.999999, a plain cast
    // would show 11.
    int done = static_cast<int>(std::lround(share * LEVELS_COUNT));
    SetInfo(fmt::format("{0}: {1} of {2}", DoingText(Step::LevelFiles), done, LEVELS_COUNT));
    LevelsProgressChanged(share);
}

// Only collects the message. Whether the step fails is decided in OnLevelFiles, since a copy from
// an earlier start may fill the gap.
void SplashscreenInitialization::OnLevelFileError(const std::string& message) {
    Platform::Log::Error(message);
    levelErrors.push_back(message);
}

void SplashscreenInitialization::OnLevelFiles(const ::Data::RemoteRepository::LoadedFiles& files) {
    // Only the files asked for are written, whatever names the service's addresses carry. A file that
    // did not arrive (its address or its download failed) never replaces the copy of an earlier start;
    // a level with no copy at all fails the step, since the player could not play it.
    int missing = 0;
    for (int level = 1; level <= LEVELS_COUNT; ++level) {
        std::string name = LevelName(level);
        // Looked up by the bare file name, such as "Level7.json", without the "B_Levels/" that the
        // requested key carries.
        auto found = files.find(name + ".json");
        // A null or empty text counts as not arrived, so it cannot overwrite a copy that is still
        // playable.
        if (found != files.end() && found->second && !found->second->empty()) {
            // A file that arrived but could not be written counts as missing, without a look for
            // an older copy.
            if (!SaverAndLoader::SaveToData(name, *found->second)) {
                ++missing;
            }
        } else if (SaverAndLoader::LoadFromData(name).empty()) {
            ++missing;
        } else {
            Platform::Log::Warning(
                fmt::format("Start-up: {0}.json did not arrive; the copy from an earlier start stays", name));
        }
    }
    // If 97 of the 99 files arrive and are written, and the other two have older copies, `missing`
    // is 0 and the chain goes on. If only one of the two has a copy, it is 1 and the step fails.
    // The files already written stay, and can serve as the older copies in a Retry.
    if (missing == 0) {
        Run(Step::Balances);
        return;
    }
    std::string missingText =
        fmt::format("Start-up: {0} of the {1} level files are missing", missing, LEVELS_COUNT);
    // Logged here because Stop does not log. OnFailed would, and so would write the first service
    // message a second time.
    Platform::Log::Error(missingText);
    // The service's own message (logged as it came) says more than the count.
    Stop(levelErrors.empty() ? missingText : levelErrors.front());
}

void SplashscreenInitialization::OnBalances(const ::Data::RemoteRepository::Balances& balances) {
    // Done before the update check begins, because from there the map can open.
    Economics::EconomicsHelper::ReplaceVirtualCurrency(balances);
    Run(Step::UpdateCheck);
}

void SplashscreenInitialization::CheckUpdates() {
    IUpdatesChecker* checker = updatesChecker.Get();
    // A scene without a checker is treated as a check that could not start, so both cases take the
    // branch below. A check that did start opens the map or shows its window itself, so on success
    // nothing more happens here.
    Platform::Status started =
        checker ? checker->Check() : Platform::Status(Platform::Error{"the scene has no update check"});
    if (!started) {
        // Stop is not used: Retry does nothing at this step, so a failure here would hold the
        // player on the splash.
        Platform::Log::Error("Initialization error: " + started.ErrorMessage());
        MapOpening::OpenAfterDelay(*this);
    }
}

// The client reports a BackendError and the repository a plain string; both kinds of failure meet
// in OnFailed.
void SplashscreenInitialization::OnBackendFailed(const Platform::Backend::BackendError& error) {
    OnFailed(error.ErrorMessage);
}

void SplashscreenInitialization::OnFailed(const std::string& message) {
    Platform::Log::Error(message);
    Stop(message);
}

void SplashscreenInitialization::Stop(const std::string& message) {
    // The state is complete before the event goes out, since a listener may read it or call Retry
    // at once. The text depends on `current`, which still names the step that failed.
    failed = true;
    failure = FailureText(current);
    failureDetail = message;
    Failed(failure);
}

void SplashscreenInitialization::SetInfo(std::string text) {
    // Stored first, so that Info() already agrees with the text a listener receives. The event is
    // given the member because `text` has been moved from.
    info = std::move(text);
    OnInitedType(info);
}

} // namespace Oozeway::Logic
