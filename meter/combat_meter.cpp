#include "combat_meter.h"

#include "log_stamp.h"
#include "readout_rows.h"
#include "saturating_add.h"

namespace tallowick {

namespace {

int ClockTimer(int slot) { return TIMER_CLOCK_BASE + slot; }
std::size_t Index(int slot) { return static_cast<std::size_t>(slot); }

// A line that passes at least one of the four tests.
bool IsCounted(const grammar::LineVerdict& verdict) {
    return verdict.ownDamage || verdict.partyMember != 0 || verdict.experience ||
           verdict.death != 0;
}

} // namespace

CCombatMeter::CCombatMeter(IMeterWindow& window) : m_window(window) {}

void CCombatMeter::OnTimer(int id) {
    if (id == TIMER_POLL)
        PollLogFile();
    else if (id >= TIMER_CLOCK_BASE && id < TIMER_CLOCK_BASE + kSlotCount)
        AdvanceClock(id - TIMER_CLOCK_BASE);
}

std::u16string& CCombatMeter::PartyName(int member) {
    std::u16string& name = m_partyNames[Index(member - 1)];
    m_window.ReadPartyName(member, name);
    return name;
}

const grammar::PartyNames& CCombatMeter::ReadPartyNames() {
    for (int member = 1; member <= kPartySize; ++member) {
        std::u16string& name = PartyName(member);
        if (name.empty())
            name = grammar::kEmptyPartyName;
    }
    return m_partyNames;
}

bool CCombatMeter::IsOwnDamageLine(std::u16string_view line) const {
    return grammar::IsOwnDamageLine(line);
}

int CCombatMeter::FindPartyDamageSlot(std::u16string_view line) {
    // Without a damage text after the first target marker no member can
    // pass, so most lines are settled without reading the fields.
    if (!grammar::HasDamageAfterFirstTarget(line))
        return 0;
    return grammar::FindPartyDamageSlot(line, ReadPartyNames());
}

int CCombatMeter::FindDeathSlot(std::u16string_view line) {
    if (!grammar::MentionsDeath(line))
        return 0;
    if (grammar::IsOwnDeathLine(line))
        return 1; // the player's death: the party fields are not read
    return grammar::FindDeathSlot(line, ReadPartyNames());
}

bool CCombatMeter::IsExperienceLine(std::u16string_view line) const {
    return grammar::IsExperienceLine(line);
}

std::int64_t CCombatMeter::ParseDamageAmount(std::u16string_view line) const {
    return grammar::ParseDamageAmount(line);
}

void CCombatMeter::ProcessLogLine(std::u16string_view line) {
    // A line on its own is a batch of one: the fields are read for it, and
    // the totals rows it changed are written as it leaves them.
    ReadBatchFields();
    // Only the damage and death tests read the names; other lines are
    // settled without reading the fields again.
    const bool needsNames =
        grammar::HasDamageAfterFirstTarget(line) || grammar::MentionsDeath(line);
    const grammar::LineVerdict verdict =
        grammar::ClassifyLine(line, needsNames ? BatchPartyNames() : m_partyNames);
    if (IsCounted(verdict)) {
        const std::int64_t amount =
            verdict.ownDamage || verdict.partyMember != 0 ? ParseDamageAmount(line) : 0;
        ApplyVerdict(verdict, amount,
                     m_recordingFights ? grammar::FindDamageTargets(line, verdict, m_partyNames)
                                       : grammar::DamageTargets{},
                     CLogLineText(line), Stamp(line));
    } else {
        MayCloseFight(line);
    }
    WriteChangedTotalsRows();
}

void CCombatMeter::RewriteTotalsRow(int slot, std::u16string_view fieldText) {
    std::u16string_view name = fieldText;
    if (slot != 0 && name.empty())
        name = rows::FallbackName(slot);
    rows::FormatTotals(slot, name, m_nTotalDamage[Index(slot)], m_row);
    m_window.RewriteTotalsRow(slot, m_row);
}

void CCombatMeter::StartClock(int slot) {
    if (!m_bClockOn[Index(slot)]) {
        m_bClockOn[Index(slot)] = true;
        m_window.StartTimer(ClockTimer(slot));
    }
}

void CCombatMeter::EndFight() {
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_window.StopTimer(ClockTimer(slot));
    m_bClockOn.fill(false);
}

void CCombatMeter::ReadBatchFields() {
    for (int member = 1; member <= kPartySize; ++member)
        m_window.ReadPartyName(member, m_batchFields[Index(member - 1)]);
    m_fights.SetMemberNames(m_batchFields);
    m_totalsChanged.fill(false);
}

const grammar::PartyNames& CCombatMeter::BatchPartyNames() {
    for (std::size_t m = 0; m < m_partyNames.size(); ++m)
        m_partyNames[m] = m_batchFields[m].empty() ? std::u16string(grammar::kEmptyPartyName)
                                                   : m_batchFields[m];
    return m_partyNames;
}

void CCombatMeter::BeginRawLines(TextEncoding encoding) {
    ReadBatchFields();
    if (!m_rawLines)
        m_rawLines = std::make_unique<CRawLineClassifier>();
    m_rawLines->SetUp(encoding, BatchPartyNames());
    m_inRawBatch = true;
}

void CCombatMeter::ProcessRawLogLine(std::string_view bytes) {
    if (!m_inRawBatch) { // a line on its own is a batch of one code page 949 line
        BeginRawLines(TextEncoding::Cp949);
        ProcessRawLogLine(bytes);
        EndRawLines();
        return;
    }
    const grammar::LineVerdict verdict = m_rawLines->Classify(bytes);
    if (IsCounted(verdict))
        ApplyVerdict(verdict, m_rawLines->AmountFor(verdict),
                     m_recordingFights ? m_rawLines->TargetsFor(verdict) : grammar::DamageTargets{},
                     ShownRawLine(), Stamp(bytes));
    else
        MayCloseFight(bytes);
}

void CCombatMeter::SetUpLikeBatch(CRawLineClassifier& classifier) {
    if (!m_rawLines) { // no batch yet: an empty one sets the classifier up
        BeginRawLines(TextEncoding::Cp949);
        EndRawLines();
    }
    classifier.SetUpLike(*m_rawLines);
}

void CCombatMeter::ApplyRawLineVerdict(std::string_view bytes, const grammar::LineVerdict& verdict,
                                       std::int64_t amount, const TargetRanges& targets) {
    if (!m_inRawBatch) { // as for ProcessRawLogLine: a batch of its own
        BeginRawLines(TextEncoding::Cp949);
        ApplyRawLineVerdict(bytes, verdict, amount, targets);
        EndRawLines();
        return;
    }
    if (!IsCounted(verdict)) {
        MayCloseFight(bytes);
        return;
    }
    m_rawLines->SetLine(bytes); // for the event log and the targets
    ApplyVerdict(verdict, amount,
                 m_recordingFights ? m_rawLines->TargetsAt(targets) : grammar::DamageTargets{},
                 ShownRawLine(), Stamp(bytes));
}

void CCombatMeter::ApplyVerdict(const grammar::LineVerdict& verdict, std::int64_t amount,
                                const grammar::DamageTargets& targets, const CLogLineText& shown,
                                std::int64_t stamp) {
    if (m_recordingFights)
        m_fights.OnCountedLine(verdict, amount, stamp, targets);
    if (verdict.ownDamage)
        CountDamage(0, amount, shown);
    if (verdict.partyMember != 0)
        CountDamage(verdict.partyMember, amount, shown);
    if (verdict.experience) {
        m_window.AppendLogLine(shown);
        EndFight();
    }
    if (verdict.death != 0) {
        m_window.AppendLogLine(shown);
        StopClock(verdict.death - 1);
    }
}

// Only the stamp is read, and only while a fight runs. A line feed is never
// part of a readable stamp: what follows a line shorter than one is not read.
void CCombatMeter::MayCloseFight(std::string_view bytes) {
    if (UncountedLinesMayEndAFight())
        m_fights.OnUncountedStamp(m_stamps.Read(bytes));
}

void CCombatMeter::MayCloseFight(std::u16string_view line) {
    if (UncountedLinesMayEndAFight())
        m_fights.OnUncountedStamp(ReadLogStamp(line));
}

std::int64_t CCombatMeter::Stamp(std::string_view bytes) {
    return m_recordingFights ? m_stamps.Read(bytes) : kUnknownTime;
}

std::int64_t CCombatMeter::Stamp(std::u16string_view line) const {
    return m_recordingFights ? ReadLogStamp(line) : kUnknownTime;
}

CLogLineText CCombatMeter::ShownRawLine() {
    return CLogLineText(
        [](void* lines) { return static_cast<CRawLineClassifier*>(lines)->DecodedLine(); },
        m_rawLines.get());
}

void CCombatMeter::CountDamage(int slot, std::int64_t amount, const CLogLineText& shown) {
    m_window.AppendLogLine(shown);
    std::int64_t& total = m_nTotalDamage[Index(slot)];
    total = SaturatingAdd(total, amount);
    m_totalsChanged[Index(slot)] = true;
    StartClock(slot);
}

void CCombatMeter::WriteChangedTotalsRows() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_totalsChanged[Index(slot)])
            RewriteTotalsRow(slot, slot == 0 ? std::u16string_view{} : m_batchFields[Index(slot - 1)]);
    }
    m_totalsChanged.fill(false);
}

void CCombatMeter::EndRawLines() {
    WriteChangedTotalsRows();
    m_inRawBatch = false;
}

void CCombatMeter::ProcessRawLogLines(std::span<const std::string_view> lines,
                                      TextEncoding encoding) {
    BeginRawLines(encoding);
    for (const std::string_view line : lines)
        ProcessRawLogLine(line);
    EndRawLines();
}

void CCombatMeter::StopClock(int slot) {
    m_window.StopTimer(ClockTimer(slot));
    m_bClockOn[Index(slot)] = false;
}

void CCombatMeter::AdvanceClock(int slot) {
    if (slot < 0 || slot >= kSlotCount)
        return;
    std::int64_t& elapsed = m_nElapsedMs[Index(slot)];
    elapsed = SaturatingAdd(elapsed, kTimerPeriodMs);

    rows::FormatTime(elapsed, m_row);
    m_window.RewriteDpsRow(2 * slot, m_row);

    // DPS over the seconds as shown, not total * 1000 / milliseconds; the
    // tick above makes the seconds at least 0.1.
    const double seconds = static_cast<double>(elapsed) / 1000.0;
    const double dps = static_cast<double>(m_nTotalDamage[Index(slot)]) / seconds;
    // The DPS row takes the field's text as typed, also an empty one.
    const std::u16string_view name = slot == 0 ? std::u16string_view{} : PartyName(slot);
    rows::FormatDps(slot, name, dps, m_row);
    m_window.RewriteDpsRow(2 * slot + 1, m_row);
}

void CCombatMeter::ResetMeter() {
    m_bClockOn.fill(false);
    m_nElapsedMs.fill(0);
    m_nTotalDamage.fill(0);
    m_reader.MarkFirstPoll();
    DropPendingLines();
    m_quietWatch.End();
    m_fights.Stop();
}

void CCombatMeter::PollLogFile() {
    if (PendingLines() == 0) {
        const std::filesystem::path path = m_window.ReadLogPath();
        if (!m_quietWatch.PollAsksFile(path))
            return; // a quiet file the window watches: nothing to read
        m_nextLine = 0;
        if (m_reader.Poll(path, m_newLines) == CLogTailReader::PollResult::CannotOpen) {
            m_quietWatch.End();
            m_window.StopTimer(TIMER_POLL);
            m_window.ShowError(u"파일을 읽을 수 없습니다.", u"파일 읽기 에러");
            return;
        }
        m_quietWatch.AfterPoll(path, m_reader.FoundFileUnchanged());
    }
    // The file is closed again by now: the lines are handed on afterwards,
    // as one batch through the grammar on bytes, up to the limit of a poll.
    if (PendingLines() == 0)
        return;
    std::size_t count = PendingLines();
    if (m_maxLinesPerPoll != 0 && count > m_maxLinesPerPoll)
        count = m_maxLinesPerPoll;
    const std::size_t end = m_nextLine + count;
    m_window.BeginLogLines();
    BeginRawLines(TextEncoding::Cp949);
    for (; m_nextLine < end; ++m_nextLine)
        ProcessRawLogLine(m_newLines[m_nextLine]);
    EndRawLines();
    m_window.EndLogLines();
}

void CCombatMeter::DropPendingLines() {
    m_newLines.clear();
    m_nextLine = 0;
}

void CCombatMeter::StartNewLogFile() {
    DropPendingLines(); // they belong to the file before
    m_quietWatch.End();
    m_reader.StartNewFile();
    m_fights.Stop();
}

} // namespace tallowick
