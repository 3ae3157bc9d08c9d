#pragma once

#include "framework/view/displayable.h"
#include "platform/backend/backend_records.h"
#include "platform/core/event.h"
#include "platform/core/result.h"
#include "platform/scene/component.h"
#include "progress/data/remote_repository.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Logic {

/// The update check that ends start-up. It lives above this layer, so the start-up scene hands it in.
class IUpdatesChecker {
public:
    virtual ~IUpdatesChecker() = default;
    /// Starts the check, which then either shows the update window or opens "Map" after 0.4 s itself.
    /// An error means it could not start; the caller then opens the map.
    virtual Platform::Status Check() = 0;
};

/// The start-up scene's sequence: logs this device in to the game service, loads or creates the player
/// profile, registers the WindowsOpener, updates the energy, assigns the A/B segment, fills the data
/// holder with inventory, catalogue, coin store listing and balances, writes the 99 level files into the
/// data folder, and hands over to the update check. Each step starts the next from its success callback.
///
/// It is displayed through the Displayer when it starts, so the splash screen shows it from the first
/// frame. A step that fails logs the error and stops the chain with a plain-words failure (Failed);
/// Retry runs the chain again from that step. A late answer to an abandoned try is ignored. Everything
/// runs on the main thread; the component must not be destroyed while its viewer shows it.
class SplashscreenInitialization final : public Platform::Component, public Framekit::View::Displayable {
public:
    /// The chain's steps in order.
    enum class Step : std::int32_t {
        LogIn,
        ReadSegment, ///< the segment kept with the player on the backend (the analytics profile's age)
        CreateUser,
        SaveSegment, ///< a new segment written to the backend, so that a new install keeps it
        Inventory,
        Catalog,
        Store,
        LevelFiles,
        Balances,
        UpdateCheck,
    };

    /// The number of designed levels downloaded at every start.
    static constexpr int LEVELS_COUNT = 99;
    /// The backend catalogue and its coin store.
    static constexpr const char* CATALOG_NAME = "Store";

    /// The update check run at the end (set by the scene). Without one the map opens after 0.4 s.
    Platform::Ref<IUpdatesChecker> updatesChecker;

    /// What the chain is doing, in words for the splash screen ("Downloading levels: 12 of 99").
    Platform::Event<const std::string&> OnInitedType;
    /// The share of the level files downloaded, 0 to 1, after each file.
    Platform::Event<float> LevelsProgressChanged;
    /// A step failed: what failed, in plain words ("Could not log in to the game service.").
    Platform::Event<const std::string&> Failed;

    /// Runs the chain again from the failed step; while a step is still waiting for its answer (the
    /// splash gave up waiting), starts that step over. Nothing once the update check has begun.
    void Retry();

    Step CurrentStep() const { return current; }
    /// A step is waiting for its answer: not failed, and the update check not yet reached.
    bool IsWaiting() const { return !failed && current < Step::UpdateCheck; }
    bool HasFailed() const { return failed; }
    /// What failed, in plain words; empty while nothing has.
    const std::string& Failure() const { return failure; }
    /// The error behind the failure, as logged.
    const std::string& FailureDetail() const { return failureDetail; }
    /// The last text raised through OnInitedType.
    const std::string& Info() const { return info; }
    /// The last share raised through LevelsProgressChanged.
    float LevelsProgress() const { return levelsProgress; }

    /// The content keys of the level files, "B_Levels/Level1.json" … "B_Levels/Level99.json".
    static std::vector<std::string> LevelFileKeys();
    /// The segment number a "newUserCreate" result gives: its integer text (a JSON number, or a string
    /// holding one); an error for anything else.
    static Platform::Result<std::int32_t> ParseSegmentNumber(const nlohmann::json& functionResult);

protected:
    void Start() override;

private:
    void Run(Step step);
    void LogIn();
    void CreateUser();
    void ReadSegment();
    void SaveSegment();
    void LoadLevelFiles();
    void CheckUpdates();

    void OnLoggedIn(const Platform::Backend::LoginResult& result);
    void OnUserCreated(const Platform::Backend::ExecuteFunctionResult& result);
    void OnSegmentRead(const Platform::Backend::AnalyticsProfile& profile);
    void OnSegmentSaved(const Platform::Backend::AnalyticsProfile& profile);
    void OnInventory(const std::vector<Platform::Backend::ItemInstance>& inventory,
                     const ::Data::RemoteRepository::Balances& balances);
    void OnCatalog(const std::vector<Platform::Backend::CatalogItem>& catalog);
    void OnStore(const std::vector<Platform::Backend::StoreItem>& listing);
    void OnLevelsProgress(float share);
    void OnLevelFileError(const std::string& message);
    void OnLevelFiles(const ::Data::RemoteRepository::LoadedFiles& files);
    void OnBalances(const ::Data::RemoteRepository::Balances& balances);
    void OnBackendFailed(const Platform::Backend::BackendError& error);
    /// Logs the error and stops.
    void OnFailed(const std::string& message);
    /// Stops the chain at the current step with `message` behind the failure.
    void Stop(const std::string& message);
    void SetInfo(std::string text);

    /// `method` as a callback for the current try: it runs only while this component lives and no
    /// later try has begun.
    template <class... Args>
    std::function<void(Args...)> Answer(void (SplashscreenInitialization::*method)(Args...));

    Step current = Step::LogIn;
    std::uint64_t attempt = 0;
    bool newlyCreated = false;
    bool failed = false;
    std::string failure;
    std::string failureDetail;
    std::string info;
    float levelsProgress = 0;
    /// The address errors of the running level download, reported with its completion.
    std::vector<std::string> levelErrors;
};

} // namespace Oozeway::Logic
