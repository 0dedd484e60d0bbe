/*
 * Turns fight records into the rows of the history window's two lists and decides how those rows
 * sort. Both row makers take their figures from BreakDown and keep the raw numbers beside the
 * formatted cell texts. The two comparisons work on the raw numbers, so 1,000 sorts above 999
 * although its text would not; only names and targets compare as text. Nothing here keeps state
 * between calls.
 */
#include "fight_history_rows.h"

#include "ascii_text.h"
#include "fight_breakdown.h"
#include "fight_summary.h"
#include "log_stamp.h"

#include <algorithm>
#include <utility>

namespace tallowick::ui {

namespace {

std::u16string Number(std::uint64_t value) {
    return AsciiText(std::to_string(value));
}

// The time of day of a log time, "HH:MM:SS".
std::u16string TimeOfDay(std::int64_t time) {
    const std::string stamp = FormatLogStamp(time);
    // The time is the stamp's last eight characters. Without this check, a shorter stamp would
    // make size() - 8 wrap round and substr throw.
    if (stamp.size() < 8)
        return u"--:--:--";
    return AsciiText(std::string_view(stamp).substr(stamp.size() - 8));
}

// -1, 0 or 1 as a is below, equal to or above b.
template <class T>
int Compare(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

std::u16string MinutesSeconds(std::int64_t seconds) {
    // A negative count shows as 0:00; cast to unsigned it would become a huge number. 3725 seconds
    // give 62 and 5, written "62:05".
    seconds = std::max<std::int64_t>(seconds, 0);
    std::u16string text = Number(static_cast<std::uint64_t>(seconds / 60)) + u':';
    if (seconds % 60 < 10)
        text += u'0';
    return text + Number(static_cast<std::uint64_t>(seconds % 60));
}

std::uint64_t FightRowKey(const FightRecord& fight) {
    // Widened to 64 bits before the shift, since a 32-bit value can't be shifted by 40. A followed
    // fight has read 0, so its key is its plain number; fight 5 of read 2 gets (2 << 40) + 5.
    // Numbers must stay below 2^40 or they would run into the read's bits.
    return (std::uint64_t{fight.earlierRead} << kEarlierReadShift) | fight.number;
}

FightRow MakeFightRow(const FightRecord& fight, bool running) {
    const FightBreakdown figures = BreakDown(fight);
    FightRow row;
    row.number = FightRowKey(fight);
    row.earlierRead = fight.earlierRead;
    row.running = running;
    row.start = fight.start;
    row.end = fight.end;
    row.seconds = figures.seconds;
    row.total = figures.total;
    row.dps = figures.dps;
    row.target = fight.target;
    FightCells& cells = row.cells;
    if (running) {
        cells[kFightNumber] = kRunningFightMark;
        cells[kFightNumber] += u' ';
    }
    // Appended, not assigned, because a running fight's cell already holds the mark and a blank.
    cells[kFightNumber] += FightLabel(fight);
    cells[kFightTarget] = row.target;
    cells[kFightStart] = TimeOfDay(fight.start);
    cells[kFightLength] = figures.timed ? MinutesSeconds(row.seconds) : kUnknownLength;
    cells[kFightTotal] = WithThousandsSeparators(row.total);
    // Without times the cell stays empty, while row.dps still holds a figure to sort by.
    if (figures.timed)
        cells[kFightDps] = WithThousandsSeparators(row.dps);
    return row;
}

std::vector<CombatantRow> CombatantRows(const FightRecord& fight) {
    const FightBreakdown figures = BreakDown(fight);
    std::vector<CombatantRow> rows;
    for (const int slot : figures.ranked) {
        // `ranked` lists slot numbers in display order, so each one indexes `slots` directly and
        // the rows need no sorting here.
        const CombatantFigures& c = figures.slots[static_cast<std::size_t>(slot)];
        CombatantRow row;
        row.slot = slot;
        row.damage = c.damage;
        row.activeSeconds = c.activeSeconds;
        row.dps = c.dps;
        row.deaths = c.deaths;
        row.share = c.share;
        row.cells[kMemberName] = c.name;
        row.cells[kMemberDamage] = WithThousandsSeparators(c.damage);
        row.cells[kMemberShare] = AsciiText(std::to_string(c.percent)) + u'%';
        row.cells[kMemberTime] = figures.timed ? MinutesSeconds(c.activeSeconds) : kUnknownLength;
        if (figures.timed)
            row.cells[kMemberDps] = WithThousandsSeparators(c.dps);
        row.cells[kMemberDeaths] = AsciiText(std::to_string(c.deaths));
        rows.push_back(std::move(row));
    }
    return rows;
}

// `nameColumn` matters only when the column changes; a second click just flips the direction.
SortOrder ClickedOrder(SortOrder now, int column, bool nameColumn) {
    if (now.column == column)
        return {column, !now.descending};
    return {column, !nameColumn};
}

bool FightBefore(const FightRow& a, const FightRow& b, SortOrder order) {
    int c = 0;
    switch (order.column) {
    case kFightTarget:
        c = Compare(a.target, b.target);
        break;
    case kFightStart:
        c = Compare(a.start, b.start);
        break;
    case kFightLength:
        c = Compare(a.seconds, b.seconds);
        break;
    case kFightTotal:
        c = Compare(a.total, b.total);
        break;
    case kFightDps:
        c = Compare(a.dps, b.dps);
        break;
    default:
        break; // the number, below
    }
    // The direction applies to the clicked column alone; equal rows go on to the age below.
    if (c != 0)
        return order.descending ? c > 0 : c < 0;
    // By age: the fights followed are newer than any read from the log's
    // earlier part, and a later read's than an earlier read's.
    const auto age = [](const FightRow& row) {
        // Read 0 becomes the largest 32-bit value so that followed fights count as newest.
        // Followed fight 3 is thus newer than fight 9 of read 2, which is newer than fight 40 of
        // read 1.
        return std::pair(row.earlierRead == 0 ? ~std::uint32_t{0} : row.earlierRead, row.number);
    };
    // Only an ascending sort by number puts the oldest first. Ties in any other column stay newest
    // first, whichever way that column runs.
    if (order.column == kFightNumber && !order.descending)
        return age(a) < age(b);
    return age(b) < age(a);
}

bool CombatantBefore(const CombatantRow& a, const CombatantRow& b, SortOrder order) {
    int c = 0;
    switch (order.column) {
    case kMemberName:
        c = Compare(a.cells[kMemberName], b.cells[kMemberName]);
        break;
    case kMemberTime:
        c = Compare(a.activeSeconds, b.activeSeconds);
        break;
    case kMemberDps:
        c = Compare(a.dps, b.dps);
        break;
    case kMemberDeaths:
        c = Compare(a.deaths, b.deaths);
        break;
    default:
        break; // the damage and its share, below
    }
    if (c != 0)
        return order.descending ? c > 0 : c < 0;
    // Share sorts by damage too: two members who both show 31% still order by their exact damage.
    const int damage = Compare(a.damage, b.damage);
    if (damage != 0) {
        // As a tie-break for another column, damage runs largest first even when that column
        // ascends.
        const bool ascending = (order.column == kMemberDamage || order.column == kMemberShare) &&
                               !order.descending;
        return ascending ? damage < 0 : damage > 0;
    }
    // The lower slot wins in both directions, which gives combatants of equal damage a fixed
    // order.
    return a.slot < b.slot;
}

} // namespace tallowick::ui
