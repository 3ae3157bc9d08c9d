/*
 * Keeps the player's progress in memory, grants energy for elapsed real time and hands the profile
 * to the saver. UpdateEnergy ties this together: it reads the stored restore time, adds points,
 * moves that time forward, schedules its own next run and saves. The restore time is held as text,
 * so FormatRestoreTime and ParseRestoreTime must agree on one layout. WriteJson and ReadJson must
 * likewise use the same keys, or a member would fall back to its default on loading.
 */
#include "progress/logic/player_profile.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "progress/logic/services/saver_and_loader.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>

namespace Oozeway::Logic {
namespace {

using namespace std::chrono;

/// The number in text[at, at + digits), or none when a character there is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t digits) {
    int value = 0;
    // The caller must have checked the length, as the index is not tested here. Signs and spaces
    // are refused too; "045" builds up as 0, 4, 45.
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

PlayerProfile::PlayerProfile() = default;

std::string PlayerProfile::Name() const {
    // Only the returned text falls back to "Guest"; the stored name stays null or empty and is
    // saved that way.
    return name && !name->empty() ? *name : std::string("Guest");
}

std::int64_t PlayerProfile::SingleplayerScore() const {
    std::int64_t sum = 0;
    for (const auto& level : levelsManager.Levels()) {
        sum += level.Score();
    }
    return sum;
}

void PlayerProfile::SetEnergyAmount(std::int32_t value) {
    // The cap also lowers an amount that began above it: a new profile holds 15, and setting 14
    // after one use stores 5.
    energyAmount = std::min(value, FULL_ENERGY);
    SaveProfile();
}

void PlayerProfile::SetUndoAmount(std::int32_t value) {
    undoAmount = value;
    SaveProfile();
}

void PlayerProfile::SetLastLevelIndex(std::int32_t value) {
    if (value > lastLevelIndex) {
        lastLevelIndex = value;
    }
}

std::string PlayerProfile::FormatRestoreTime(TimePoint time) {
    // Rounding down instead of toward zero keeps the time of day non-negative before 1970: one
    // millisecond before the epoch becomes 12/31/1969 23:59:59.999.
    auto milliseconds = floor<std::chrono::milliseconds>(time);
    auto day = floor<days>(milliseconds);
    year_month_day date{day};
    hh_mm_ss clock{milliseconds - day};
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}.{:03}", static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

std::optional<PlayerProfile::TimePoint> PlayerProfile::ParseRestoreTime(std::string_view text) {
    // "MM/dd/yyyy HH:mm:ss.fff"; the milliseconds may be left out.
    if (text.size() != 23 && text.size() != 19) {
        return std::nullopt;
    }
    // The length check above makes these fixed positions valid. Position 19 exists only in the
    // long form, so the size is tested before it is read.
    if (text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
        (text.size() == 23 && text[19] != '.')) {
        return std::nullopt;
    }
    auto month = Digits(text, 0, 2), day = Digits(text, 3, 2), year = Digits(text, 6, 4);
    auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    auto millisecond = text.size() == 23 ? Digits(text, 20, 3) : std::optional<int>(0);
    if (!month || !day || !year || !hour || !minute || !second || !millisecond) {
        return std::nullopt;
    }
    year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                        std::chrono::day(static_cast<unsigned>(*day))};
    // Digits yields no negative numbers, so upper bounds are enough for the clock parts. The date
    // check refuses days such as 02/30.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    // The clock counts nanoseconds, which reach only the years 1678 to 2262; a stored year of 0000 to 9999
    // is checked in days first, where it cannot overflow, so a date beyond the clock is unreadable, not
    // wrapped.
    constexpr auto firstDay = ceil<days>(TimePoint::min());
    // The clock's last day is only partly representable, so it is left out entirely; otherwise
    // adding up to 23:59:59.999 could pass the maximum. The first day is rounded up for the same
    // reason at the other end.
    constexpr auto lastWholeDay = floor<days>(TimePoint::max()) - days(1);
    if (sys_days(date) < firstDay || sys_days(date) > lastWholeDay) {
        return std::nullopt;
    }
    // The sum is made in milliseconds and converted to the clock's own unit last, after the range
    // check has shown that the date fits.
    auto instant = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second) +
                   std::chrono::milliseconds(*millisecond);
    return time_point_cast<TimePoint::duration>(instant);
}

PlayerProfile::TimePoint PlayerProfile::LastEnergyRestoreTime() {
    if (!lastEnergyRestore || lastEnergyRestore->empty()) {
        // This getter changes the profile: a new one starts with 15 energy and no restore time, so
        // its first UpdateEnergy brings it to 5.
        energyAmount = FULL_ENERGY;
        lastEnergyRestore = FormatRestoreTime(Platform::Clock::UtcNow());
    }
    if (auto parsed = ParseRestoreTime(*lastEnergyRestore)) {
        return *parsed;
    }
    return Platform::Clock::UtcNow();
}

void PlayerProfile::SetLastEnergyRestoreTime(TimePoint value) {
    lastEnergyRestore = FormatRestoreTime(value);
}

void PlayerProfile::UpdateEnergy() {
    TimePoint now = Platform::Clock::UtcNow();
    // Called for its side effect: it fills in a missing restore time, without which the
    // dereference below would be undefined.
    LastEnergyRestoreTime();
    if (!ParseRestoreTime(*lastEnergyRestore)) {
        // Left alone, an unreadable text would count as "now" forever and energy would never come back.
        Platform::Log::Warning(fmt::format(
            "PlayerProfile: the last energy restore time '{0}' cannot be read; the restore clock starts now.",
            *lastEnergyRestore));
        SetLastEnergyRestoreTime(now);
    }
    double elapsed = duration<double>(now - LastEnergyRestoreTime()).count();
    if (elapsed >= RESTORE_TIME) {
        // With 2 energy and 9000 seconds elapsed, this gives 2 whole hours and 4 energy. The
        // restore time then becomes now, so the remaining 1800 seconds are not carried over. The
        // sum is 64-bit, so a very long absence is capped before it is narrowed.
        auto hours = static_cast<std::int64_t>(elapsed) / 3600;
        energyAmount = static_cast<std::int32_t>(std::min<std::int64_t>(energyAmount + hours, FULL_ENERGY));
        SetLastEnergyRestoreTime(now);
    }
    // Cancelling comes before the engine test, so no earlier check stays armed when there is no
    // engine to schedule a new one.
    scheduler.Cancel();
    if (Platform::Engine::HasCurrent()) {
        // The restore time is read again because it may just have moved. After 1200 seconds
        // without a restore the delay is 2400; right after one it is about a full hour.
        double delay = RESTORE_TIME - duration<double>(now - LastEnergyRestoreTime()).count();
        scheduler.Replace(Platform::Engine::Current().GetScheduler().Schedule(
            delay, [this] { UpdateEnergy(); }, Platform::SchedulerClock::Real));
    }
    // Saves even when no energy was added, since the restore time may have been filled in or
    // replaced above.
    SaveProfile();
}

void PlayerProfile::SaveProfile() const {
    Services::SaverAndLoader::Save(PLAYER_PROFILE_KEY, *this);
}

bool operator==(const PlayerProfile& a, const PlayerProfile& b) {
    // Stored forms are compared, not what the getters return: a null name differs from "Guest",
    // and a restore time with ".000" differs from the same time without it.
    return a.isMusicOn == b.isMusicOn && a.isSoundOn == b.isSoundOn &&
           a.freeSlimeDestroyerUsed == b.freeSlimeDestroyerUsed && a.lastLevelIndex == b.lastLevelIndex &&
           a.restartLevelCount == b.restartLevelCount && a.energyAmount == b.energyAmount &&
           a.undoAmount == b.undoAmount && a.lastEnergyRestore == b.lastEnergyRestore && a.name == b.name &&
           a.levelsManager == b.levelsManager && a.segment == b.segment &&
           a.levelIncreased == b.levelIncreased && a.currentLevelIndex == b.currentLevelIndex;
}

void WriteJson(::Data::Serialization::Json& out, const PlayerProfile& value) {
    using ::Data::Serialization::WriteMember;
    // The three auto-properties come first, then the fields in declaration order.
    WriteMember(out, "Segment", value.segment);
    WriteMember(out, "LevelIncreased", value.levelIncreased);
    WriteMember(out, "CurrentLevelIndex", value.currentLevelIndex);
    WriteMember(out, "isMusicOn", value.isMusicOn);
    WriteMember(out, "isSoundOn", value.isSoundOn);
    WriteMember(out, "freeSlimeDestroyerUsed", value.freeSlimeDestroyerUsed);
    WriteMember(out, "lastLevelIndex", value.lastLevelIndex);
    WriteMember(out, "restartLevelCount", value.restartLevelCount);
    WriteMember(out, "energyAmount", value.energyAmount);
    WriteMember(out, "undoAmount", value.undoAmount);
    // A missing time is written as null, which reads back as missing.
    WriteMember(out, "lastEnergyRestore", value.lastEnergyRestore);
    WriteMember(out, "name", value.name);
    WriteMember(out, "levelsManager", value.levelsManager);
}

void ReadJson(const ::Data::Serialization::Json& in, PlayerProfile& value) {
    using ::Data::Serialization::ReadMember;
    // Keys are looked up by name, so their order does not matter here, but their case does.
    ReadMember(in, "Segment", value.segment);
    ReadMember(in, "LevelIncreased", value.levelIncreased);
    ReadMember(in, "CurrentLevelIndex", value.currentLevelIndex);
    ReadMember(in, "isMusicOn", value.isMusicOn);
    ReadMember(in, "isSoundOn", value.isSoundOn);
    ReadMember(in, "freeSlimeDestroyerUsed", value.freeSlimeDestroyerUsed);
    ReadMember(in, "lastLevelIndex", value.lastLevelIndex);
    ReadMember(in, "restartLevelCount", value.restartLevelCount);
    // Fields are filled directly, so neither the setter's cap nor its save applies: a stored 12
    // stays 12. A missing key keeps the default 15, while null gives 0.
    ReadMember(in, "energyAmount", value.energyAmount);
    ReadMember(in, "undoAmount", value.undoAmount);
    ReadMember(in, "lastEnergyRestore", value.lastEnergyRestore);
    ReadMember(in, "name", value.name);
    ReadMember(in, "levelsManager", value.levelsManager);
}

} // namespace Oozeway::Logic
