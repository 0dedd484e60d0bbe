#pragma once

#include "chat_grammar.h"
#include "log_stamp.h"
#include "meter_window.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace tallowick {

// How a fight ended.
enum class FightEnd {
    Experience, // an experience line (part of the fight)
    Idle,       // a counted line more than the idle gap after the last damage line
    Stop,       // Stop, or another log file chosen
    Open,       // still going: the input ended, or the fight runs now
};
// "experience", "idle", "stop", "open".
const char* FightEndName(FightEnd end);

// One fight, in the log's own time (seconds from ReadLogStamp, or kUnknownTime).
struct FightRecord {
    std::uint64_t number = 0; // 1 for the first fight, counting on past dropped ones
    std::int64_t start = kUnknownTime; // the first damage line
    std::int64_t end = kUnknownTime;   // where the fight ended
    FightEnd endedBy = FightEnd::Open;
    // The party fields (members 1 to 5) exactly as typed, "" for an empty
    // one, as they were when the fight ended (or now, for the running one).
    std::array<std::u16string, kPartySize> memberNames;
    std::array<std::int64_t, kSlotCount> damage{};   // saturating, as the totals
    std::array<std::int64_t, kSlotCount> activeMs{}; // whole seconds of runs x 1000
    std::array<std::int64_t, kSlotCount> deaths{};

    // end - start; 0 while a time is unknown.
    std::int64_t Seconds() const;
    // The damage of all slots, saturating.
    std::int64_t TotalDamage() const;
};

// Cuts the counted lines of the log into fights and keeps the latest ones.
//
// A fight begins at a damage line while none is open and ends at the next
// experience line (which belongs to it), or, when a counted line comes more
// than the idle gap after the fight's last damage line, at that damage line
// before the new line's own tests apply. Time comes from the stamps of
// counted lines only: a line without a readable stamp takes the time of the
// counted line before it, lines before the first readable stamp take that
// stamp's time, and a stamp earlier than the time so far counts as the time
// so far. Per slot the fight adds the damage, counts the deaths, and sums
// the runs of its activity: a run starts at the slot's damage line while
// its run is off and ends at the slot's death, at the experience line, or
// where the fight ends.
//
// Each line costs O(1); at most kMaxKeptFights ended fights are kept, the
// oldest dropped first, so memory stays bounded however long the log runs.
class CFightRecorder {
public:
    static constexpr std::size_t kMaxKeptFights = 1000;
    static constexpr std::int64_t kDefaultIdleGapSeconds = 20;

    // The idle gap in seconds; 0 turns the idle end off.
    void SetIdleGap(std::int64_t seconds) { m_idleGap = seconds; }
    std::int64_t IdleGap() const { return m_idleGap; }
    // The party fields as typed, for the fights' names.
    void SetMemberNames(const std::array<std::u16string, kPartySize>& fields);
    // Called with each ended fight once its times are final, in order (for
    // printing fights as they happen): at its end, or, for a fight that ended
    // before any readable stamp, when the first stamp gives it its time (or
    // at FlushUntimedFights or Stop, with its times unknown).
    void OnFightEnded(std::function<void(const FightRecord&)> listener) {
        m_onEnded = std::move(listener);
    }

    // One counted line: its verdict, the damage amount the tally takes (0
    // for a line without damage) and its stamp (ReadLogStamp).
    void OnCountedLine(const grammar::LineVerdict& verdict, std::int64_t amount,
                       std::int64_t stamp);
    // Ends the running fight, if any, with "stop" at the time so far; the
    // lines after it start from an unknown time (another file may follow).
    void Stop();
    // Hands the ended fights still waiting for a time to the listener as they
    // are (the input ended without a readable stamp after them).
    void FlushUntimedFights();

    // The ended fights kept, oldest first: index 0 to KeptCount() - 1.
    std::size_t KeptCount() const { return m_kept.size(); }
    const FightRecord& Kept(std::size_t index) const { return m_kept[index]; }
    // The running fight with its figures so far, as if it ended now ("open":
    // its runs and its end at the last counted line); nothing when no fight runs.
    std::optional<FightRecord> RunningFight() const;
    // Grows whenever a fight starts, changes or ends: compare with the value
    // seen last to know whether to look again.
    std::uint64_t ChangeCount() const { return m_changes; }

private:
    void AdvanceTime(std::int64_t stamp);
    void CountDamage(int slot, std::int64_t amount);
    void EndRun(int slot, std::int64_t at, FightRecord& fight) const;
    void EndFight(FightEnd reason, std::int64_t at);
    void Notify(const FightRecord& fight) const;

    std::int64_t m_idleGap = kDefaultIdleGapSeconds;
    std::array<std::u16string, kPartySize> m_memberNames;
    std::function<void(const FightRecord&)> m_onEnded;

    std::int64_t m_now = kUnknownTime; // the time of the last counted line
    std::uint64_t m_lastNumber = 0;
    std::uint64_t m_changes = 0;

    // The running fight.
    bool m_open = false;
    FightRecord m_running;
    std::int64_t m_lastDamage = kUnknownTime;
    std::array<bool, kSlotCount> m_runOn{};
    std::array<std::int64_t, kSlotCount> m_runStart{};

    std::deque<FightRecord> m_kept;
    // How many of the newest kept fights ended while the time was unknown
    // (and were not handed to the listener yet).
    std::size_t m_untimedKept = 0;
};

} // namespace tallowick
