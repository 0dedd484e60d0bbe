/*
 * Groups counted log lines into fights: the first damage opens one, and experience, a long enough
 * pause, a clock set back or a stop closes it. Each line first moves the time on, then may close
 * an idle fight, and only then adds its own damage or death. Fights that end before any readable
 * stamp wait in a queue and are reported once the first stamp arrives or the recorder is stopped.
 * Ended fights are kept up to a limit, the oldest leaving first.
 */
#include "fight_recorder.h"

#include "saturating_add.h"

#include <algorithm>

namespace tallowick {

namespace {

std::size_t Index(int slot) { return static_cast<std::size_t>(slot); }

bool IsKnown(std::int64_t time) { return time != kUnknownTime; }

} // namespace

const char* FightEndName(FightEnd end) {
    switch (end) {
    case FightEnd::Experience:
        return "experience";
    case FightEnd::Idle:
        return "idle";
    case FightEnd::Stop:
        return "stop";
    case FightEnd::Open:
        break;
    }
    return "open";
}

std::u16string FightLabel(const FightRecord& fight) {
    std::u16string letters;
    // Counts in letters without a zero digit, hence the minus 1 on each round: 1 gives A, 26 gives
    // Z, and 27 gives A, then (27 - 1) / 26 = 1 gives another A, so AA. A value of 0 adds no
    // letters.
    for (std::uint32_t read = fight.earlierRead; read > 0; read = (read - 1) / 26)
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (read - 1) % 26));
    for (const char c : std::to_string(fight.number))
        letters += static_cast<char16_t>(c);
    return letters;
}

std::int64_t FightRecord::Seconds() const {
    // A stamp stands for its whole second: a fight within one lasts one.
    return IsKnown(start) && IsKnown(end) ? std::max<std::int64_t>(end - start, 1) : 0;
}

std::int64_t FightRecord::TotalDamage() const {
    std::int64_t total = 0;
    for (const std::int64_t d : damage)
        total = SaturatingAdd(total, d);
    return total;
}

void CFightRecorder::SetMemberNames(const std::array<std::u16string, kPartySize>& fields) {
    m_memberNames = fields; // the strings keep their storage when the names stay
}

void CFightRecorder::OnCountedLine(const grammar::LineVerdict& verdict, std::int64_t amount,
                                   std::int64_t stamp, const grammar::DamageTargets& targets) {
    AdvanceTime(stamp);
    // Checked before this line's damage is counted, so that damage after a long pause opens a new
    // fight. With a gap of 30, a pause of 30 seconds goes on and 31 ends the fight. The end is the
    // last damage, which leaves the pause out of the fight's length. AdvanceTime has made
    // m_lastDamage known whenever m_now is.
    if (m_open && m_idleGap > 0 && IsKnown(m_now) && m_now - m_lastDamage > m_idleGap)
        EndFight(FightEnd::Idle, m_lastDamage);
    if (verdict.ownDamage)
        CountDamage(0, amount, targets.own.View());
    if (verdict.partyMember != 0)
        CountDamage(verdict.partyMember, amount, targets.member.View());
    // Comes after the damage, so a line that carries both still adds its damage to the fight it
    // ends. A death on the same line then finds no open fight and is not counted.
    if (verdict.experience && m_open)
        EndFight(FightEnd::Experience, m_now);
    if (verdict.death != 0 && m_open) {
        // verdict.death is the slot plus 1, as 0 means no death: 1 is slot 0.
        const int slot = verdict.death - 1;
        ++m_running.deaths[Index(slot)];
        EndRun(slot, m_now, m_running, &m_untimedRuns);
        // EndRun leaves the flag alone. Still set, it would make EndFight add the same run a
        // second time; cleared, the slot's next damage starts a new run.
        m_runOn[Index(slot)] = false;
        ++m_changes;
    }
}

// Lets lines that count for nothing still close a fight that has gone idle or whose clock was set
// back. m_now is left as it is: only counted lines move the time.
void CFightRecorder::OnUncountedStamp(std::int64_t stamp) {
    if (!m_open || !IsKnown(stamp) || !IsKnown(m_now))
        return;
    const bool idle = m_idleGap > 0 && stamp - m_lastDamage > m_idleGap;
    if (idle || m_now - stamp > kClockStepSeconds)
        EndFight(FightEnd::Idle, m_lastDamage);
}

void CFightRecorder::AdvanceTime(std::int64_t stamp) {
    if (!IsKnown(stamp))
        return;
    if (IsKnown(m_now)) {
        if (m_now - stamp > kClockStepSeconds) {
            // The clock was set back (or the time so far was a stamp from
            // the future): the fight going on ends where it last did damage,
            // and time goes on from here.
            if (m_open)
                EndFight(FightEnd::Idle, m_lastDamage);
            m_now = stamp;
        } else {
            // A smaller step back is ignored, so time never runs backwards within a fight.
            m_now = std::max(m_now, stamp);
        }
        return;
    }
    // The first time known: whatever happened before it happened at it.
    m_now = stamp;
    if (m_open) {
        if (!IsKnown(m_running.start))
            m_running.start = stamp;
        if (!IsKnown(m_lastDamage))
            m_lastDamage = stamp;
        for (std::int64_t& runStart : m_runStart)
            if (!IsKnown(runStart))
                runStart = stamp;
        AddUntimedRuns(m_untimedRuns, m_running);
        m_untimedRuns.fill(0);
    }
    // Walks m_untimedFightRuns in step with the waiting fights, oldest first: the dropped ones,
    // then the last m_untimedKept of m_kept. Both loops must keep this order, or fights would get
    // each other's runs.
    std::size_t runs = 0;
    auto giveTime = [&](FightRecord& fight) {
        fight.start = fight.end = stamp;
        AddUntimedRuns(m_untimedFightRuns[runs++], fight);
        Notify(fight);
    };
    for (FightRecord& fight : m_untimedDropped)
        giveTime(fight);
    m_untimedDropped.clear();
    for (std::size_t i = m_kept.size() - m_untimedKept; i < m_kept.size(); ++i)
        giveTime(m_kept[i]);
    m_untimedFightRuns.clear();
    if (m_untimedKept > 0)
        ++m_changes;
    m_untimedKept = 0;
}

void CFightRecorder::AddUntimedRuns(const SlotCounts& runs, FightRecord& fight) {
    for (std::size_t s = 0; s < runs.size(); ++s) {
        // Each lasted one second; more runs than lines there cannot be.
        fight.activeMs[s] = SaturatingAdd(fight.activeMs[s], runs[s] * 1000);
    }
}

void CFightRecorder::CountDamage(int slot, std::int64_t amount, std::u16string_view target) {
    if (!m_open) {
        m_open = true;
        // EndFight moved the previous record away, so every field starts afresh here. m_runStart
        // needs no reset because it is read for a slot only while its m_runOn is set.
        m_running = FightRecord{};
        m_running.number = ++m_lastNumber;
        m_running.start = m_now;
        m_runOn.fill(false);
        m_untimedRuns.fill(0);
        m_targetCount = 0;
        m_lastTarget = 0;
    }
    std::int64_t& damage = m_running.damage[Index(slot)];
    damage = SaturatingAdd(damage, amount);
    std::int64_t& bucket = ReachTimeline(m_running, m_now)[Index(slot)];
    bucket = SaturatingAdd(bucket, amount);
    TallyTarget(target, amount);
    // A run lasts from a slot's first damage to its death or the fight's end; pauses in between
    // count as active.
    if (!m_runOn[Index(slot)]) {
        m_runOn[Index(slot)] = true;
        m_runStart[Index(slot)] = m_now;
    }
    m_lastDamage = m_now;
    ++m_changes;
}

// Returns the bucket for a time, adding buckets up to it. When the time lies past the bucket
// limit, neighbours are merged and the width doubles until it fits. With a limit of 4 and a width
// of 10, offset 45 would need index 4: four buckets become two of width 20, and 45 / 20 gives
// index 2. The reference holds only until the timeline next grows or merges.
std::array<std::int64_t, kSlotCount>& CFightRecorder::ReachTimeline(FightRecord& fight,
                                                                   std::int64_t at) {
    auto& buckets = fight.timeline;
    // With unknown times everything happened at the start.
    const std::int64_t offset =
        IsKnown(fight.start) && IsKnown(at) ? std::max<std::int64_t>(at - fight.start, 0) : 0;
    // Most lines fall in the last bucket: no division for them.
    if (!buckets.empty()) {
        const std::int64_t lastFrom =
            static_cast<std::int64_t>(buckets.size() - 1) * fight.bucketSeconds;
        if (offset >= lastFrom && offset - lastFrom < fight.bucketSeconds)
            return buckets.back();
    }
    while (static_cast<std::uint64_t>(offset / fight.bucketSeconds) >= kMaxTimelineBuckets) {
        for (std::size_t k = 0; k < buckets.size(); ++k) {
            // Merging in place works because k / 2 is never ahead of k: a bucket is overwritten
            // only after it was read. An odd last bucket moves over alone.
            auto& merged = buckets[k / 2];
            if (k % 2 == 0) {
                merged = buckets[k];
            } else {
                for (std::size_t s = 0; s < merged.size(); ++s)
                    merged[s] = SaturatingAdd(merged[s], buckets[k][s]);
            }
        }
        buckets.resize((buckets.size() + 1) / 2);
        fight.bucketSeconds *= 2;
    }
    const auto index = static_cast<std::size_t>(offset / fight.bucketSeconds);
    if (index >= buckets.size()) {
        // Grown within the limit, so that no timeline holds room for more.
        if (index >= buckets.capacity())
            buckets.reserve(std::min(std::max(index + 1, 2 * buckets.capacity()),
                                     kMaxTimelineBuckets));
        // Buckets skipped during a quiet spell are added as zeros.
        buckets.resize(index + 1);
    }
    return buckets[index];
}

void CFightRecorder::TallyTarget(std::u16string_view target, std::int64_t amount) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char16_t unit : target)
        hash = (hash ^ unit) * 16777619u;
    auto same = [&](const TargetDamage& entry) {
        return entry.hash == hash && entry.target == target;
    };
    // The index check matters at a fight's start: m_targets still holds earlier fights' entries,
    // and only those below m_targetCount belong to this one.
    if (m_lastTarget < m_targetCount && same(m_targets[m_lastTarget])) {
        std::int64_t& damage = m_targets[m_lastTarget].damage;
        damage = SaturatingAdd(damage, amount);
        return;
    }
    for (std::size_t i = 0; i < m_targetCount; ++i) {
        if (same(m_targets[i])) {
            m_targets[i].damage = SaturatingAdd(m_targets[i].damage, amount);
            m_lastTarget = i;
            return;
        }
    }
    if (m_targetCount == kMaxTalliedTargets)
        return; // a target first hit after so many others is not tallied
    if (m_targetCount == m_targets.size())
        m_targets.emplace_back();
    m_targets[m_targetCount].target.assign(target); // keeps the entry's storage
    m_targets[m_targetCount].hash = hash;
    // Set rather than added to, since a reused entry still holds an earlier fight's damage.
    m_targets[m_targetCount].damage = amount;
    m_lastTarget = m_targetCount++;
}

std::u16string CFightRecorder::LeadingTarget() const {
    const TargetDamage* best = nullptr;
    for (std::size_t i = 0; i < m_targetCount; ++i) {
        const TargetDamage& t = m_targets[i];
        // Damage without a target name is tallied like the rest but can't lead, so the result is
        // empty only when no named target was tallied.
        if (!t.target.empty() && (!best || t.damage > best->damage))
            best = &t; // strictly more: between equals the first hit stays
    }
    return best ? best->target : std::u16string();
}

// Adds a slot's current run to the given fight without changing the recorder, so it serves both
// the real end and a snapshot. From 100 to 107 adds 7000 ms. A run without known times is counted
// in untimed, or left out when that is null.
void CFightRecorder::EndRun(int slot, std::int64_t at, FightRecord& fight,
                            SlotCounts* untimed) const {
    if (!m_runOn[Index(slot)])
        return;
    const std::int64_t start = m_runStart[Index(slot)];
    // Once the time is known every run has known times (those that began
    // before it took the first stamp's). One within a second lasts that second.
    if (IsKnown(start) && IsKnown(at)) {
        std::int64_t& active = fight.activeMs[Index(slot)];
        active = SaturatingAdd(active, std::max<std::int64_t>(at - start, 1) * 1000);
    } else if (untimed) {
        ++(*untimed)[Index(slot)];
    }
}

void CFightRecorder::EndFight(FightEnd reason, std::int64_t at) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        EndRun(slot, at, m_running, &m_untimedRuns);
    m_runOn.fill(false);
    m_running.end = at;
    // Stretches the timeline to the fight's end, which can come after the last damage, as with
    // experience.
    ReachTimeline(m_running, at);
    m_running.timeline.shrink_to_fit(); // kept as long as the fight
    m_running.endedBy = reason;
    m_running.memberNames = m_memberNames;
    m_running.target = LeadingTarget();
    m_open = false;
    ++m_changes;
    m_kept.push_back(std::move(m_running));
    if (IsKnown(at)) {
        Notify(m_kept.back());
    } else {
        ++m_untimedKept;
        m_untimedFightRuns.push_back(m_untimedRuns);
    }
    // The untimed fights are the newest kept ones, so the front is untimed only when all are.
    // Without a callback its entry in m_untimedFightRuns must go too, to keep the two in step.
    if (m_kept.size() > kMaxKeptFights) {
        // A fight still waiting for its time goes on waiting outside the
        // kept ones, if anyone waits for it.
        if (m_untimedKept == m_kept.size()) {
            if (m_onEnded)
                m_untimedDropped.push_back(std::move(m_kept.front()));
            else
                m_untimedFightRuns.pop_front();
            --m_untimedKept;
        }
        m_kept.pop_front();
    }
}

// Runs in the middle of EndFight and of loops over the waiting fights, so the callback must not
// feed lines to this recorder or stop it.
void CFightRecorder::Notify(const FightRecord& fight) const {
    if (m_onEnded)
        m_onEnded(fight);
}

void CFightRecorder::FlushUntimedFights() {
    // With no time at all their runs stay 0.
    for (const FightRecord& fight : m_untimedDropped)
        Notify(fight);
    m_untimedDropped.clear();
    m_untimedFightRuns.clear();
    for (std::size_t i = m_kept.size() - m_untimedKept; i < m_kept.size(); ++i)
        Notify(m_kept[i]);
    // The fights stay kept with unknown times; the zero stops a later first stamp from being given
    // to them.
    m_untimedKept = 0;
}

// The open fight must end first, since without a known time it joins the waiting ones that are
// flushed next. Forgetting the time lets the next stamp be of any age without passing for a clock
// set back. Fight numbers go on counting.
void CFightRecorder::Stop() {
    if (m_open)
        EndFight(FightEnd::Stop, m_now);
    FlushUntimedFights();
    m_now = kUnknownTime;
}

std::optional<FightRecord> CFightRecorder::RunningFight() const {
    if (!m_open)
        return std::nullopt;
    // Works on a copy, so runs, timeline and end can be closed at m_now while the real fight goes
    // on unchanged.
    FightRecord fight = m_running;
    for (int slot = 0; slot < kSlotCount; ++slot)
        EndRun(slot, m_now, fight, nullptr);
    fight.end = m_now;
    ReachTimeline(fight, m_now);
    fight.endedBy = FightEnd::Open;
    fight.memberNames = m_memberNames;
    fight.target = LeadingTarget();
    return fight;
}

} // namespace tallowick
