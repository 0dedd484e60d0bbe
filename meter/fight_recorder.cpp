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

std::int64_t FightRecord::Seconds() const {
    return IsKnown(start) && IsKnown(end) ? end - start : 0;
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
                                   std::int64_t stamp) {
    AdvanceTime(stamp);
    if (m_open && m_idleGap > 0 && IsKnown(m_now) && m_now - m_lastDamage > m_idleGap)
        EndFight(FightEnd::Idle, m_lastDamage);
    if (verdict.ownDamage)
        CountDamage(0, amount);
    if (verdict.partyMember != 0)
        CountDamage(verdict.partyMember, amount);
    if (verdict.experience && m_open)
        EndFight(FightEnd::Experience, m_now);
    if (verdict.death != 0 && m_open) {
        const int slot = verdict.death - 1;
        ++m_running.deaths[Index(slot)];
        EndRun(slot, m_now, m_running);
        m_runOn[Index(slot)] = false;
        ++m_changes;
    }
}

void CFightRecorder::AdvanceTime(std::int64_t stamp) {
    if (!IsKnown(stamp))
        return;
    if (IsKnown(m_now)) {
        m_now = std::max(m_now, stamp);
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
    }
    for (std::size_t i = m_kept.size() - m_untimedKept; i < m_kept.size(); ++i) {
        m_kept[i].start = m_kept[i].end = stamp;
        Notify(m_kept[i]);
    }
    if (m_untimedKept > 0)
        ++m_changes;
    m_untimedKept = 0;
}

void CFightRecorder::CountDamage(int slot, std::int64_t amount) {
    if (!m_open) {
        m_open = true;
        m_running = FightRecord{};
        m_running.number = ++m_lastNumber;
        m_running.start = m_now;
        m_runOn.fill(false);
    }
    std::int64_t& damage = m_running.damage[Index(slot)];
    damage = SaturatingAdd(damage, amount);
    if (!m_runOn[Index(slot)]) {
        m_runOn[Index(slot)] = true;
        m_runStart[Index(slot)] = m_now;
    }
    m_lastDamage = m_now;
    ++m_changes;
}

void CFightRecorder::EndRun(int slot, std::int64_t at, FightRecord& fight) const {
    if (!m_runOn[Index(slot)])
        return;
    const std::int64_t start = m_runStart[Index(slot)];
    // A run that began while the time was unknown ended then too: it lasted 0 s.
    if (IsKnown(start) && IsKnown(at)) {
        std::int64_t& active = fight.activeMs[Index(slot)];
        active = SaturatingAdd(active, (at - start) * 1000);
    }
}

void CFightRecorder::EndFight(FightEnd reason, std::int64_t at) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        EndRun(slot, at, m_running);
    m_runOn.fill(false);
    m_running.end = at;
    m_running.endedBy = reason;
    m_running.memberNames = m_memberNames;
    m_open = false;
    ++m_changes;
    m_kept.push_back(std::move(m_running));
    if (IsKnown(at))
        Notify(m_kept.back());
    else
        ++m_untimedKept;
    if (m_kept.size() > kMaxKeptFights) {
        m_kept.pop_front();
        m_untimedKept = std::min(m_untimedKept, m_kept.size());
    }
}

void CFightRecorder::Notify(const FightRecord& fight) const {
    if (m_onEnded)
        m_onEnded(fight);
}

void CFightRecorder::FlushUntimedFights() {
    for (std::size_t i = m_kept.size() - m_untimedKept; i < m_kept.size(); ++i)
        Notify(m_kept[i]);
    m_untimedKept = 0;
}

void CFightRecorder::Stop() {
    if (m_open)
        EndFight(FightEnd::Stop, m_now);
    FlushUntimedFights();
    m_now = kUnknownTime;
}

std::optional<FightRecord> CFightRecorder::RunningFight() const {
    if (!m_open)
        return std::nullopt;
    FightRecord fight = m_running;
    for (int slot = 0; slot < kSlotCount; ++slot)
        EndRun(slot, m_now, fight);
    fight.end = m_now;
    fight.endedBy = FightEnd::Open;
    fight.memberNames = m_memberNames;
    return fight;
}

} // namespace tallowick
