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
#include <string_view>
#include <vector>

namespace tallowick {

// How a fight ended.
enum class FightEnd {
    Experience, // an experience line (part of the fight)
    Idle,       // a line more than the idle gap after the last damage line, or a clock set back
    Stop,       // Stop, or another log file chosen
    Open,       // still going: the input ended, or the fight runs now
};
// "experience", "idle", "stop", "open".
const char* FightEndName(FightEnd end);

struct FightRecord;
// How a fight is named wherever it is shown or copied: its number ("12")
// for a fight the meter cut as it followed the log; for a fight read from
// the log's earlier part, the read's letters before its number within that
// read: "A12" for the twelfth fight of the first read, "B3", ... "Z1", "AA1".
// A read numbers its fights from the start of its range, so a name once
// shown never changes, and no two fights share one.
std::u16string FightLabel(const FightRecord& fight);

// A fight's damage over time is summed into buckets of log time, at first
// kFirstBucketSeconds long; while a fight would need more than
// kMaxTimelineBuckets, the buckets double in length, neighbours merged.
inline constexpr std::int64_t kFirstBucketSeconds = 5;
inline constexpr std::size_t kMaxTimelineBuckets = 120;

// One fight, in the log's own time (seconds from ReadLogStamp, or kUnknownTime).
struct FightRecord {
    std::uint64_t number = 0; // 1 for the first fight, counting on past dropped ones
    // 0 for a fight the meter cut as it followed the log; for a fight read
    // from the log's earlier part, which read of it (1 for the first).
    std::uint32_t earlierRead = 0;
    std::int64_t start = kUnknownTime; // the first damage line
    std::int64_t end = kUnknownTime;   // where the fight ended
    FightEnd endedBy = FightEnd::Open;
    // The party fields (members 1 to 5) exactly as typed, "" for an empty
    // one, as they were when the fight ended (or now, for the running one).
    std::array<std::u16string, kPartySize> memberNames;
    std::array<std::int64_t, kSlotCount> damage{};   // saturating, as the totals
    std::array<std::int64_t, kSlotCount> activeMs{}; // whole seconds of runs x 1000
    std::array<std::int64_t, kSlotCount> deaths{};
    // Whom the fight hit hardest: the non-empty target with the most damage
    // (the first hit between equals), "" when none.
    std::u16string target;
    // Per slot the damage of the counted damage lines, saturating, by the
    // time of the line: bucket k holds [start + k * bucketSeconds,
    // start + (k + 1) * bucketSeconds), up to the bucket of `end`, so there
    // are (end - start) / bucketSeconds + 1 of them, at most
    // kMaxTimelineBuckets; one while the times are unknown.
    std::int64_t bucketSeconds = kFirstBucketSeconds;
    std::vector<std::array<std::int64_t, kSlotCount>> timeline;

    // end - start, at least 1; 0 while a time is unknown.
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
// stamp's time, and a stamp earlier than the time so far by at most the
// clock step (60 s) counts as the time so far. A stamp earlier by more
// starts a new clock: a fight still open ends first, "idle", at its last
// damage line, time goes on from that stamp, then the line's own tests
// apply. Per slot the fight adds the damage, counts the deaths, and sums
// the runs of its activity: a run starts at the slot's damage line while
// its run is off and ends at the slot's death, at the experience line, or
// where the fight ends; it counts at least one second once its times are
// known, as a stamp stands for the whole second. The damage is also summed
// by target (the first kMaxTalliedTargets distinct ones of the fight), and
// the fight keeps the target with the most. A line that is not counted
// only closes: its readable stamp ends the running fight as a counted
// line's would ("idle", at its last damage line) when it is more than the
// idle gap after the last damage line or more than the clock step before
// the time so far, and leaves the time as it is.
//
// Each line costs O(1); at most kMaxKeptFights ended fights are kept, the
// oldest dropped first, so memory stays bounded however long the log runs.
// Fights that end before any readable stamp are held until they are handed
// to the listener, however many, when one is set.
class CFightRecorder {
public:
    static constexpr std::size_t kMaxKeptFights = 10000;
    static constexpr std::int64_t kDefaultIdleGapSeconds = 20;
    // A stamp earlier than the time so far by more than this starts a new clock.
    static constexpr std::int64_t kClockStepSeconds = 60;
    static constexpr std::size_t kMaxTalliedTargets = 256;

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
    // for a line without damage), its stamp (ReadLogStamp) and whom its
    // damage hit.
    void OnCountedLine(const grammar::LineVerdict& verdict, std::int64_t amount,
                       std::int64_t stamp, const grammar::DamageTargets& targets = {});
    // Whether a fight runs: only then can a line that is not counted end it.
    bool IsFightOpen() const { return m_open; }
    // The readable stamp (ReadLogStamp) of a line that is not counted: it
    // ends the running fight, "idle" at its last damage line, when it is
    // more than the idle gap after that line or more than the clock step
    // before the time so far, and does nothing else (the time so far stays).
    void OnUncountedStamp(std::int64_t stamp);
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
    using SlotCounts = std::array<std::int64_t, kSlotCount>;

    void AdvanceTime(std::int64_t stamp);
    void CountDamage(int slot, std::int64_t amount, std::u16string_view target);
    void TallyTarget(std::u16string_view target, std::int64_t amount);
    static void AddUntimedRuns(const SlotCounts& runs, FightRecord& fight);
    // Makes the fight's timeline reach the bucket of time `at`, doubling the
    // bucket length as it must; gives that bucket.
    static std::array<std::int64_t, kSlotCount>& ReachTimeline(FightRecord& fight,
                                                              std::int64_t at);
    std::u16string LeadingTarget() const;
    // Ends the slot's run at `at` in `fight`. A run that ends while the time
    // is unknown is counted in `untimed` (when given): its lines will all
    // take the first stamp's time, so it lasts one second once that comes.
    void EndRun(int slot, std::int64_t at, FightRecord& fight, SlotCounts* untimed) const;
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
    SlotCounts m_untimedRuns{}; // the running fight's runs ended while the time was unknown
    // The running fight's damage by target, in the order first hit: the
    // first m_targetCount entries (the others keep their storage for reuse).
    struct TargetDamage {
        std::u16string target;
        std::uint32_t hash = 0; // of the target's units: most entries differ in it
        std::int64_t damage = 0;
    };
    std::vector<TargetDamage> m_targets;
    std::size_t m_targetCount = 0;
    std::size_t m_lastTarget = 0; // the entry hit last: most lines hit it again

    std::deque<FightRecord> m_kept;
    // How many of the newest kept fights ended while the time was unknown
    // (and were not handed to the listener yet).
    std::size_t m_untimedKept = 0;
    // Older fights that ended while the time was unknown and left the kept
    // ones before they were handed to the listener, oldest first.
    std::deque<FightRecord> m_untimedDropped;
    // The runs that each fight waiting for its time (those dropped, then the
    // kept ones) ended while the time was unknown, in the same order.
    std::deque<SlotCounts> m_untimedFightRuns;
};

} // namespace tallowick
