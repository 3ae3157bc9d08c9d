#pragma once

#include "framework/services/container.h"
#include "framework/view/displayable.h"
#include "platform/core/date_time.h"
#include "platform/scene/scheduler.h"
#include "progress/data/levels/levels_manager.h"
#include "progress/data/serialization/json_members.h"
#include "progress/logic/user_segments.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Logic {

/// The player's local progress and settings: energy and its hourly restore, undo moves, the free
/// destroyer use, the highest level won and the level being played, best results per level, the sound
/// switches, the A/B segment, a display name and the levels whose tutorial the player has seen. Created
/// or loaded once at start-up, registered in the Container under its own type, and read and changed
/// through it by screens and the level controller. Stored as one compact JSON text under
/// PLAYER_PROFILE_KEY; only the energy and undo setters, UpdateEnergy and SaveProfile write it. Displayed (as
/// the Container's shared profile) to show the energy counter. Main thread only.
class PlayerProfile : public Framekit::Services::IService, public Framekit::View::Displayable {
public:
    using TimePoint = Platform::Clock::TimePoint;

    /// The key-value store key of the stored profile.
    static constexpr std::string_view PLAYER_PROFILE_KEY = "PlayerProfile";
    /// Seconds of real time for one energy point.
    static constexpr float RESTORE_TIME = 3600.0f;
    /// The energy cap of the restore and of the EnergyAmount setter.
    static constexpr std::int32_t FULL_ENERGY = 5;

    /// A new player's profile: switches on, 15 energy, 5 undo moves, no restore time, name "Guest",
    /// no levels, no segment.
    PlayerProfile();

    std::type_index ServiceType() const override { return typeid(*this); }

    bool IsMusicOn() const { return isMusicOn; }
    void SetIsMusicOn(bool value) { isMusicOn = value; }
    bool IsSoundOn() const { return isSoundOn; }
    void SetIsSoundOn(bool value) { isSoundOn = value; }
    bool FreeDestroyerSlimeUsed() const { return freeSlimeDestroyerUsed; }
    void SetFreeDestroyerSlimeUsed(bool value) { freeSlimeDestroyerUsed = value; }

    /// "Guest" while no name is set (the stored name is empty or null).
    std::string Name() const;
    void SetName(std::string value) { name = std::move(value); }

    /// Best stars and score per level. The level controller records wins through it.
    Data::Levels::LevelsManager& LevelsManager() { return levelsManager; }
    const Data::Levels::LevelsManager& LevelsManager() const { return levelsManager; }

    std::int32_t RestartLevelCount() const { return restartLevelCount; }
    void SetRestartLevelCount(std::int32_t value) { restartLevelCount = value; }

    /// The sum of the best scores of all won levels.
    std::int64_t SingleplayerScore() const;

    std::int32_t EnergyAmount() const { return energyAmount; }
    /// Stores min(value, FULL_ENERGY) (no lower bound) and saves the profile.
    void SetEnergyAmount(std::int32_t value);
    std::int32_t UndoAmount() const { return undoAmount; }
    /// Stores the value as it is and saves the profile.
    void SetUndoAmount(std::int32_t value);

    UserSegments Segment() const { return segment; }
    void SetSegment(UserSegments value) { segment = value; }
    bool LevelIncreased() const { return levelIncreased; }
    void SetLevelIncreased(bool value) { levelIncreased = value; }
    std::int32_t CurrentLevelIndex() const { return currentLevelIndex; }
    void SetCurrentLevelIndex(std::int32_t value) { currentLevelIndex = value; }

    /// The time of the last energy restore. A profile that never ran the restore gets FULL_ENERGY and
    /// the current time (both stored in the profile, not yet saved). A stored text that cannot be read, or
    /// names a time beyond reason (before the year 2000, or more than a day ahead of now: a clock set
    /// wrong or a damaged text), counts as the current time and is left as it is.
    TimePoint LastEnergyRestoreTime();
    /// Stores the time as UTC text "MM/dd/yyyy HH:mm:ss.fff" (milliseconds kept, finer parts dropped).
    void SetLastEnergyRestoreTime(TimePoint value);

    /// The highest level won (0 = none).
    std::int32_t LastLevelIndex() const { return lastLevelIndex; }
    /// Raises the highest level won; a smaller value is ignored, so the index never falls.
    void SetLastLevelIndex(std::int32_t value);
    /// Sets the highest level won to any value (the developer level selector).
    void HardSetLevel(std::int32_t newLevelIndex) { lastLevelIndex = newLevelIndex; }

    /// Whether the tutorial before `level` was seen (paged through or skipped). A profile stored before
    /// tutorials existed has seen none.
    bool IsTutorialSeen(std::int32_t level) const;
    /// Records that the tutorial before `level` was seen (once per level); not saved.
    void MarkTutorialSeen(std::int32_t level);
    /// Forgets every seen tutorial, so that each is shown again before its level; not saved.
    void ClearSeenTutorials() { seenTutorials.clear(); }

    /// Stores the whole profile under PLAYER_PROFILE_KEY; durable when it returns (a failure is logged
    /// and the previous stored profile stays intact).
    void SaveProfile() const;
    /// Start-up: runs UpdateEnergy.
    void Init() { UpdateEnergy(); }
    /// Adds one energy point per whole hour since the last restore (capped at FULL_ENERGY; the clock
    /// restarts whenever at least an hour passed), arms the next check on the current engine's
    /// scheduler in real time for when the next full hour since the restore is reached (replacing any
    /// pending one; none without an engine), and saves. A restore time that cannot be read or is beyond
    /// reason (see LastEnergyRestoreTime) is replaced by now with a warning, so restores resume an hour
    /// later.
    void UpdateEnergy();

    /// An instant to the millisecond, for any year a restore-time text can name (0 to 9999); nanoseconds
    /// since 1970, as TimePoint counts them, hold only 1678 to 2262.
    using RestoreInstant = std::chrono::sys_time<std::chrono::milliseconds>;

    /// The restore-time text of an instant ("03/07/2024 09:05:02.045", UTC).
    static std::string FormatRestoreTime(TimePoint time);
    /// The instant of a restore-time text, however far from today; none when it is not of that form or
    /// names no real date.
    static std::optional<RestoreInstant> ParseRestoreTime(std::string_view text);

    /// Equal when every stored member is equal (the pending check is not compared).
    friend bool operator==(const PlayerProfile& a, const PlayerProfile& b);

    friend void WriteJson(::Data::Serialization::Json& out, const PlayerProfile& value);
    friend void ReadJson(const ::Data::Serialization::Json& in, PlayerProfile& value);

private:
    /// The stored restore time when it can be read and is within reason at `now`.
    std::optional<TimePoint> ReasonableRestoreTime(TimePoint now) const;

    /// The pending energy check. A copied or moved profile starts without one, and a destroyed profile
    /// cancels its own, so a scheduled call never reaches a profile that is gone.
    class PendingCheck {
    public:
        PendingCheck() = default;
        PendingCheck(const PendingCheck&) {}
        PendingCheck& operator=(const PendingCheck&) { return *this; }
        ~PendingCheck() { handle.Dispose(); }
        void Replace(Platform::Disposable next) {
            handle.Dispose();
            handle = std::move(next);
        }
        void Cancel() { handle.Dispose(); }

    private:
        Platform::Disposable handle;
    };

    bool isMusicOn = true;
    bool isSoundOn = true;
    bool freeSlimeDestroyerUsed = false;
    std::int32_t lastLevelIndex = 0;
    std::int32_t restartLevelCount = 0;
    std::int32_t energyAmount = 15;
    std::int32_t undoAmount = 5;
    std::optional<std::string> lastEnergyRestore;
    std::optional<std::string> name = std::string("Guest");
    Data::Levels::LevelsManager levelsManager;
    /// Level numbers in the order their tutorials were seen.
    std::vector<std::int32_t> seenTutorials;
    PendingCheck scheduler;
    UserSegments segment = static_cast<UserSegments>(0);
    bool levelIncreased = false;
    std::int32_t currentLevelIndex = 0;
};

} // namespace Oozeway::Logic
