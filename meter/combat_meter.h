#pragma once

#include "chat_grammar.h"
#include "fight_recorder.h"
#include "log_tail_reader.h"
#include "meter_window.h"
#include "quiet_log_watch.h"
#include "raw_line_classifier.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallowick {

// The meter's state and bookkeeping: six combatants' damage totals and
// activity clocks, the log reader's position, and the readout rows that
// show them. It reaches the window only through IMeterWindow, so it runs
// the same behind the Qt window, the command-line companion and the tests.
class CCombatMeter {
public:
    explicit CCombatMeter(IMeterWindow& window);

    // Routes a tick of timer `id`: the poll, a combatant's clock, or nothing.
    void OnTimer(int id);

    // One chat-log line (UTF-16, with its line feed) through the four tests,
    // then applied as a raw line's verdict is: a batch of one line, outside
    // any batch of raw lines, whose totals rows are written at once.
    void ProcessLogLine(std::u16string_view line);
    // Raw lines, as a reader hands over the bytes it read: one poll's lines
    // form a batch. BeginRawLines reads the party fields once for the whole
    // batch (they cannot change while one poll runs on the window's thread);
    // ProcessRawLogLine takes one line's bytes with its line end, if it has
    // one (outside a batch it makes a batch of one code page 949 line);
    // EndRawLines writes each totals row that the batch changed, as its
    // last line left it (the window repaints only after the poll anyway).
    // The effects are those of ProcessLogLine on each line decoded, and a
    // line is decoded only when it is echoed to the event log.
    void BeginRawLines(TextEncoding encoding);
    void ProcessRawLogLine(std::string_view bytes);
    void EndRawLines();
    // One batch at once.
    void ProcessRawLogLines(std::span<const std::string_view> lines, TextEncoding encoding);
    // Within a batch, lines may also be classified elsewhere (on other
    // threads, say) by classifiers set up as the batch's own (SetUpLikeBatch:
    // the current batch, or the last one; before any, a code page 949 batch
    // with the fields as they are now), and handed over here in order:
    // ApplyRawLineVerdict has the effects of ProcessRawLogLine for the
    // line's verdict, its damage amount (0 when no damage test passed) and
    // where it names whom the damage hit (CRawLineClassifier::TargetRangesFor).
    void SetUpLikeBatch(CRawLineClassifier& classifier);
    void ApplyRawLineVerdict(std::string_view bytes, const grammar::LineVerdict& verdict,
                             std::int64_t amount, const TargetRanges& targets);
    // A line that passed no test, classified elsewhere: only its stamp is
    // read, and only while UncountedLinesMayEndAFight, since it may end the
    // running fight (CFightRecorder::OnUncountedStamp). `bytes` may run on
    // past the line's line feed.
    void ApplyUncountedLine(std::string_view bytes) { MayCloseFight(bytes); }
    bool IsRecordingFights() const { return m_recordingFights; }
    bool UncountedLinesMayEndAFight() const {
        return m_recordingFights && m_fights.IsFightOpen();
    }

    // One 100 ms tick of slot `slot`'s activity clock.
    void AdvanceClock(int slot);
    // Zeroes every total, clock and flag; the next poll is a first poll.
    // Called by Stop once every timer has been stopped.
    void ResetMeter();

    // Reads what the game appended to the log since the previous poll and
    // hands the new lines, as one batch, to ProcessRawLogLine. With a limit
    // on the lines of one poll, a poll that brings more hands on that many
    // and keeps the rest, in order; the polls that follow hand them on, a
    // batch of at most that many each, and read the file again only once
    // none is left. Stop and another file drop the lines kept. A quiet log
    // that the window watches is not asked at every poll (CQuietLogWatch).
    void PollLogFile();
    // The window saw the log file it watches change (IMeterWindow::WatchLogFile):
    // the watch ends, and the next poll reads the file.
    void NoteLogFileChanged() { m_quietWatch.End(); }
    // Whether the window watches the quiet log file for the meter.
    bool IsLogFileWatched() const { return m_quietWatch.IsWatching(); }
    // The most lines one poll hands on; 0 (the default) for no limit.
    void SetMaxLinesPerPoll(std::size_t lines) { m_maxLinesPerPoll = lines; }
    // Lines read but not handed on yet.
    std::size_t PendingLines() const { return m_newLines.size() - m_nextLine; }
    // Whether the counted lines go to the fights too (the default). Without
    // them a counted line's time stamp is not read.
    void SetRecordingFights(bool on) { m_recordingFights = on; }
    // A new log file was chosen: the next poll is a first poll of that file
    // from its start. Tallies, clocks and rows stay as they are.
    void StartNewLogFile();

    // The grammar, with the party names read from the window at every call.
    const grammar::PartyNames& ReadPartyNames();
    bool IsOwnDamageLine(std::u16string_view line) const;
    int FindPartyDamageSlot(std::u16string_view line);
    int FindDeathSlot(std::u16string_view line);
    bool IsExperienceLine(std::u16string_view line) const;
    std::int64_t ParseDamageAmount(std::u16string_view line) const;

    // The meter state record, for the window's start-up state and for tests.
    bool IsClockOn(int slot) const { return m_bClockOn[slot]; }
    std::int64_t ElapsedMs(int slot) const { return m_nElapsedMs[slot]; }
    std::int64_t TotalDamage(int slot) const { return m_nTotalDamage[slot]; }
    const CLogTailReader& Reader() const { return m_reader; }

    // The fights of the lines counted so far (Stop and another file end the
    // running one).
    const CFightRecorder& Fights() const { return m_fights; }
    CFightRecorder& Fights() { return m_fights; }

private:
    // Reads the party fields for the lines that follow; no totals row changed yet.
    void ReadBatchFields();
    // The fields as read, an empty one given as the grammar's stand-in name.
    const grammar::PartyNames& BatchPartyNames();
    // The one place where a classified line takes effect, on the tally and
    // on the fights alike, whichever path classified it: the line passed at
    // least one test, `targets` are whom its damage hit, `shown` is its
    // text for the event log and `stamp` its time stamp (ReadLogStamp).
    void ApplyVerdict(const grammar::LineVerdict& verdict, std::int64_t amount,
                      const grammar::DamageTargets& targets, const CLogLineText& shown,
                      std::int64_t stamp);
    void CountDamage(int slot, std::int64_t amount, const CLogLineText& shown);
    void WriteChangedTotalsRows();
    // A counted line's time stamp for the fights (ReadLogStamp), not read
    // while they are not recorded.
    std::int64_t Stamp(std::string_view bytes);
    std::int64_t Stamp(std::u16string_view line) const;
    // A line that is not counted may still end the running fight by its
    // stamp (CFightRecorder::OnUncountedStamp).
    void MayCloseFight(std::string_view bytes);
    void MayCloseFight(std::u16string_view line);
    void DropPendingLines();
    // The raw line just classified, for the event log: decoded if the window asks.
    CLogLineText ShownRawLine();
    void StartClock(int slot);
    void EndFight();
    void StopClock(int slot);
    void RewriteTotalsRow(int slot, std::u16string_view fieldText);
    std::u16string& PartyName(int member);

    IMeterWindow& m_window;
    CLogTailReader m_reader;
    CQuietLogWatch m_quietWatch{m_window};
    CFightRecorder m_fights;
    CLogStampReader m_stamps; // for the raw lines
    std::array<bool, kSlotCount> m_bClockOn{};
    std::array<std::int64_t, kSlotCount> m_nElapsedMs{};
    std::array<std::int64_t, kSlotCount> m_nTotalDamage{};

    // Reused storage, so that the per-line path allocates nothing.
    grammar::PartyNames m_partyNames;
    std::u16string m_fieldText;
    std::u16string m_row;
    CLogTailReader::RawLines m_newLines;
    std::size_t m_nextLine = 0; // the first of m_newLines not handed on yet
    std::size_t m_maxLinesPerPoll = 0;
    bool m_recordingFights = true;

    // The batch of raw lines: the classifier (made on first use), the party
    // fields as read at its start, and the totals rows it changed.
    std::unique_ptr<CRawLineClassifier> m_rawLines;
    std::array<std::u16string, kPartySize> m_batchFields;
    std::array<bool, kSlotCount> m_totalsChanged{};
    bool m_inRawBatch = false;
};

} // namespace tallowick
