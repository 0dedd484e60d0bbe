#include "fight_history.h"

#include "ascii_text.h"
#include "fight_summary.h"
#include "history_template.h"
#include "resource_ids.h"
#include "utf_conversion.h"

#include <algorithm>
#include <iterator>

namespace tallowick::ui {

namespace {

// A fight list that has fallen this far behind is filled again rather than
// brought up to date one fight at a time.
constexpr std::uint64_t kRefillAfter = 64;
static_assert(kEarlierFightsPerBeat <= kRefillAfter, "a beat's read fights join a shown list row by row");

// The chart control's size in the history template.
DlgRect ChartRectInTemplate() {
    for (const ControlTemplate& control : HistoryTemplate().controls)
        if (control.id == IDC_FIGHT_CHART)
            return control.rect;
    return {};
}

// Whether fight row `a` is older than `b` (the list's default order is newest first).
bool Older(const FightRow& a, const FightRow& b) { return FightBefore(b, a, kDefaultFightOrder); }

} // namespace

CFightHistory::CFightHistory(const CFightRecorder& recorder, IFightHistoryView& view)
    : m_recorder(recorder), m_view(view),
      m_chart(ChartRectInTemplate().cx, ChartRectInTemplate().cy) {}

void CFightHistory::Open() {
    if (!m_view.IsShown()) {
        m_top = 0;
        m_view.BeginRowChanges();
        const std::optional<FightRecord> running = m_recorder.RunningFight();
        UpdateRows(running);
        m_selected.reset();
        int row = -1;
        if (!m_rows.empty()) {
            const auto newest = std::max_element(m_rows.begin(), m_rows.end(), Older);
            m_selected = newest->number;
            row = static_cast<int>(newest - m_rows.begin());
        }
        m_view.SelectFightRow(row);
        m_selectionLost = false;
        UpdateSelected(running);
        m_view.ShowSortOrder(HistoryList::Fights, m_fightOrder);
        m_view.ShowSortOrder(HistoryList::Combatants, m_memberOrder);
        m_view.EndRowChanges();
        const ScreenRect frame = m_view.Frame();
        if (m_restoredFrame)
            m_view.MoveTo({m_restoredFrame->left, m_restoredFrame->top});
        else
            m_view.MoveTo(
                PlaceBeside(m_view.OwnerFrame(), frame.Width(), frame.Height(), m_view.WorkArea()));
        m_restoredFrame.reset();
        m_placed = true;
        m_view.Show();
    }
    m_view.BringForward();
}

// The combatants and the chart are read again only when the selection moved
// or its fight changed: an older fight picked by the user costs nothing at
// each poll. The running fight's chart is read again at each change, as its
// buckets may change when its total does not (a saturated one).
void CFightHistory::Refresh() {
    if (!m_view.IsShown() || m_recorder.ChangeCount() == m_seenChanges)
        return;
    m_view.BeginRowChanges();
    const std::optional<std::uint64_t> before = m_selected;
    const std::optional<FightRecord> running = m_recorder.RunningFight();
    const int top = m_top = m_view.TopFightRow();
    UpdateRows(running);
    SelectAfterChanges(before);
    if (m_selected != before ||
        (m_selected && (*m_selected == m_runningShown ||
                        std::find(m_written.begin(), m_written.end(), *m_selected) != m_written.end())))
        UpdateSelected(running);
    m_view.EndRowChanges();
    // Once the list draws again: a list view does not scroll while it does not.
    if (top > 0 && m_top != top)
        m_view.ScrollFightsTo(m_top);
}

// The selected fight keeps the selection wherever its row went. Without one,
// the first fight since the window opened is selected; when the selected
// fight was dropped (the oldest kept), the oldest one now, its neighbour.
void CFightHistory::SelectAfterChanges(std::optional<std::uint64_t> before) {
    int row = m_selected ? RowOf(*m_selected) : -1;
    if (row == -1 && !m_rows.empty()) {
        const auto found = m_selected ? std::min_element(m_rows.begin(), m_rows.end(), Older)
                                      : std::max_element(m_rows.begin(), m_rows.end(), Older);
        row = static_cast<int>(found - m_rows.begin());
    }
    if (row == -1)
        m_selected.reset();
    else
        m_selected = m_rows[static_cast<std::size_t>(row)].number;
    if (m_selectionLost || m_selected != before)
        m_view.SelectFightRow(row);
    m_selectionLost = false;
}

void CFightHistory::OnFightSelected(int index) {
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return;
    const std::uint64_t number = m_rows[static_cast<std::size_t>(index)].number;
    if (m_selected == number)
        return;
    m_selected = number;
    UpdateSelected(m_recorder.RunningFight());
}

void CFightHistory::OnColumnClicked(HistoryList list, int column) {
    if (list == HistoryList::Combatants) {
        if (column < 0 || column >= kMemberColumnCount)
            return;
        m_memberOrder = ClickedOrder(m_memberOrder, column, column == kMemberName);
        std::vector<CombatantRow> rows = m_combatants;
        std::stable_sort(rows.begin(), rows.end(), [&](const CombatantRow& a, const CombatantRow& b) {
            return CombatantBefore(a, b, m_memberOrder);
        });
        m_view.BeginRowChanges();
        ShowCombatants(std::move(rows));
        m_view.ShowSortOrder(list, m_memberOrder);
        m_view.EndRowChanges();
        return;
    }
    if (column < 0 || column >= kFightColumnCount)
        return;
    m_fightOrder = ClickedOrder(m_fightOrder, column, column == kFightTarget);
    // The rows take their new places by their cells: no row is deleted or
    // inserted, and the selection moves to where its fight went.
    std::vector<FightRow> sorted = m_rows;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const FightRow& a, const FightRow& b) {
        return FightBefore(a, b, m_fightOrder);
    });
    m_view.BeginRowChanges();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        for (int c = 0; c < kFightColumnCount; ++c) {
            const auto column_ = static_cast<std::size_t>(c);
            if (sorted[i].cells[column_] != m_rows[i].cells[column_])
                m_view.SetCell(HistoryList::Fights, static_cast<int>(i), c, sorted[i].cells[column_]);
        }
    }
    m_rows = std::move(sorted);
    m_view.SelectFightRow(SelectedRow());
    m_view.ShowSortOrder(list, m_fightOrder);
    m_view.EndRowChanges();
}

bool CFightHistory::CopySelected() {
    const std::optional<FightRecord> fight =
        m_selected ? FindFight(*m_selected, m_recorder.RunningFight()) : std::nullopt;
    if (!fight)
        return false;
    m_view.PutOnClipboard(FightSummary(*fight));
    return true;
}

SortOrder CFightHistory::Order(HistoryList list) const {
    return list == HistoryList::Fights ? m_fightOrder : m_memberOrder;
}

int CFightHistory::SelectedRow() const {
    return m_selected ? RowOf(*m_selected) : -1;
}

// A look along the rows: the fight that changes at each poll, the running
// one, is at the top in the usual order.
int CFightHistory::RowOf(std::uint64_t number) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].number == number)
            return static_cast<int>(i);
    return -1;
}

std::optional<FightRecord> CFightHistory::FindFight(
    std::uint64_t number, const std::optional<FightRecord>& running) const {
    if (const FightRecord* earlier = FindEarlier(number))
        return *earlier;
    if (running && running->number == number)
        return running;
    // Kept fights are numbered one after another, oldest first.
    const std::size_t kept = m_recorder.KeptCount();
    if (kept == 0)
        return std::nullopt;
    const std::uint64_t first = m_recorder.Kept(0).number;
    if (number < first || number - first >= kept)
        return std::nullopt;
    return m_recorder.Kept(static_cast<std::size_t>(number - first));
}

bool CFightHistory::HasFight(std::uint64_t number,
                             const std::optional<FightRecord>& running) const {
    if (number >> kEarlierReadShift)
        return FindEarlier(number) != nullptr;
    if (running && running->number == number)
        return true;
    const std::size_t kept = m_recorder.KeptCount();
    return kept != 0 && number >= m_recorder.Kept(0).number &&
           number <= m_recorder.Kept(kept - 1).number;
}

// Only what may have changed since the last look is read again: the fights
// kept since (the running one among them when it ended), the kept fights
// still waiting for their times (they ended before the first readable stamp),
// the running fight, and the rows of fights the recorder dropped.
void CFightHistory::UpdateRows(const std::optional<FightRecord>& running) {
    m_seenChanges = m_recorder.ChangeCount();
    m_written.clear();
    const bool earlierDropped = TrimEarlier();
    const std::size_t kept = m_recorder.KeptCount();
    const std::uint64_t first = kept != 0 ? m_recorder.Kept(0).number : 0;
    const std::uint64_t last = kept != 0 ? m_recorder.Kept(kept - 1).number : 0;

    const bool restarted = last < m_lastKept; // another recorder's numbers
    if (!m_filled || restarted || last - m_lastKept > kRefillAfter) {
        for (std::size_t i = m_rows.size(); i-- > 0;)
            DeleteFightRow(i);
        m_untimed.clear();
        std::vector<FightRow> rows;
        rows.reserve(kept + 1);
        if (running)
            rows.push_back(MakeFightRow(*running, true));
        for (std::size_t i = kept; i-- > 0;) {
            rows.push_back(MakeFightRow(m_recorder.Kept(i), false));
            if (rows.back().start == kUnknownTime || rows.back().end == kUnknownTime)
                m_untimed.push_back(rows.back().number);
        }
        for (const FightRecord& fight : m_earlier)
            rows.push_back(MakeFightRow(fight, false));
        std::stable_sort(rows.begin(), rows.end(), [&](const FightRow& a, const FightRow& b) {
            return FightBefore(a, b, m_fightOrder);
        });
        for (std::size_t i = 0; i < rows.size(); ++i) {
            m_view.InsertRow(HistoryList::Fights, static_cast<int>(i), rows[i].cells);
            m_written.push_back(rows[i].number);
        }
        m_rows = std::move(rows);
        m_filled = true;
        m_firstKept = first;
        m_lastKept = last;
        m_runningShown = running ? running->number : 0;
        return;
    }

    // Rows of fights that are gone: dropped from the front of the kept ones,
    // or a running fight that neither runs nor is kept any more.
    if (first != m_firstKept || kept == 0 || earlierDropped) {
        for (std::size_t i = m_rows.size(); i-- > 0;)
            if (!HasFight(m_rows[i].number, running))
                DeleteFightRow(i);
    } else if (m_runningShown != 0 && !HasFight(m_runningShown, running)) {
        if (const int row = RowOf(m_runningShown); row >= 0)
            DeleteFightRow(static_cast<std::size_t>(row));
    }
    std::vector<std::uint64_t> untimed;
    untimed.swap(m_untimed);
    for (const std::uint64_t number : untimed)
        if (number >= first && number <= m_lastKept && kept != 0)
            WriteRow(m_recorder.Kept(static_cast<std::size_t>(number - first)), false);
    const std::uint64_t from = std::max(m_lastKept + 1, first);
    if (kept != 0)
        for (std::uint64_t number = from; number <= last; ++number)
            WriteRow(m_recorder.Kept(static_cast<std::size_t>(number - first)), false);
    if (running)
        WriteRow(*running, true);
    m_firstKept = first;
    m_lastKept = last;
    m_runningShown = running ? running->number : 0;
}

// The fight's row, inserted where the order puts it, or its changed cells
// rewritten in place (and the row moved if its figures now sort it elsewhere).
void CFightHistory::WriteRow(const FightRecord& fight, bool running) {
    FightRow row = MakeFightRow(fight, running);
    // A read fight's times are final: only a followed one may get its time late.
    if (!running && fight.earlierRead == 0 && (row.start == kUnknownTime || row.end == kUnknownTime))
        m_untimed.push_back(row.number);
    const int index = RowOf(row.number);
    if (index < 0 || m_rows[static_cast<std::size_t>(index)] != row)
        m_written.push_back(row.number);
    if (index < 0) {
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                         [&](const FightRow& a, const FightRow& b) {
                                             return FightBefore(a, b, m_fightOrder);
                                         });
        InsertFightRow(static_cast<std::size_t>(at - m_rows.begin()), std::move(row));
        return;
    }
    FightRow& shown = m_rows[static_cast<std::size_t>(index)];
    if (shown == row)
        return;
    for (int c = 0; c < kFightColumnCount; ++c) {
        const auto column = static_cast<std::size_t>(c);
        if (shown.cells[column] != row.cells[column])
            m_view.SetCell(HistoryList::Fights, index, c, row.cells[column]);
    }
    shown = std::move(row);
    PutInOrder(static_cast<std::size_t>(index));
}

void CFightHistory::PutInOrder(std::size_t index) {
    const auto before = [&](const FightRow& a, const FightRow& b) {
        return FightBefore(a, b, m_fightOrder);
    };
    const FightRow& row = m_rows[index];
    if ((index == 0 || before(m_rows[index - 1], row)) &&
        (index + 1 == m_rows.size() || before(row, m_rows[index + 1])))
        return;
    FightRow moved = std::move(m_rows[index]);
    DeleteFightRow(index);
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), moved, before);
    InsertFightRow(static_cast<std::size_t>(at - m_rows.begin()), std::move(moved));
}

void CFightHistory::InsertFightRow(std::size_t index, FightRow row) {
    if (static_cast<int>(index) < m_top)
        ++m_top;
    m_view.InsertRow(HistoryList::Fights, static_cast<int>(index), row.cells);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
}

void CFightHistory::DeleteFightRow(std::size_t index) {
    if (m_selected == m_rows[index].number)
        m_selectionLost = true;
    if (static_cast<int>(index) < m_top)
        --m_top;
    m_view.DeleteRow(HistoryList::Fights, static_cast<int>(index));
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
}

void CFightHistory::UpdateSelected(const std::optional<FightRecord>& running) {
    const std::optional<FightRecord> fight =
        m_selected ? FindFight(*m_selected, running) : std::nullopt;
    std::vector<CombatantRow> rows = fight ? CombatantRows(*fight) : std::vector<CombatantRow>{};
    std::stable_sort(rows.begin(), rows.end(), [&](const CombatantRow& a, const CombatantRow& b) {
        return CombatantBefore(a, b, m_memberOrder);
    });
    ShowCombatants(std::move(rows));
    const ChartRect changed = fight ? m_chart.Show(*fight) : m_chart.Clear();
    if (!changed.Empty())
        m_view.ChartChanged(m_chart, changed);
}

// Row by row: changed cells and shares are rewritten where they are, rows
// past the new count deleted, new ones added at the end.
void CFightHistory::ShowCombatants(std::vector<CombatantRow> rows) {
    if (rows == m_combatants)
        return;
    const std::size_t common = std::min(rows.size(), m_combatants.size());
    for (std::size_t i = 0; i < common; ++i) {
        for (int c = 0; c < kMemberColumnCount; ++c) {
            const auto column = static_cast<std::size_t>(c);
            if (rows[i].cells[column] != m_combatants[i].cells[column])
                m_view.SetCell(HistoryList::Combatants, static_cast<int>(i), c, rows[i].cells[column]);
        }
        if (rows[i].share != m_combatants[i].share || rows[i].slot != m_combatants[i].slot)
            m_view.SetShare(static_cast<int>(i), rows[i].share, rows[i].slot);
    }
    for (std::size_t i = m_combatants.size(); i-- > common;)
        m_view.DeleteRow(HistoryList::Combatants, static_cast<int>(i));
    for (std::size_t i = common; i < rows.size(); ++i) {
        m_view.InsertRow(HistoryList::Combatants, static_cast<int>(i), rows[i].cells);
        m_view.SetShare(static_cast<int>(i), rows[i].share, rows[i].slot);
    }
    m_combatants = std::move(rows);
}

HistoryLayout CFightHistory::Layout() const {
    HistoryLayout layout;
    layout.frame = m_placed ? std::optional<ScreenRect>(m_view.Frame()) : m_restoredFrame;
    layout.open = m_view.IsShown();
    layout.fights = {m_view.ColumnWidths(HistoryList::Fights), m_fightOrder};
    layout.combatants = {m_view.ColumnWidths(HistoryList::Combatants), m_memberOrder};
    return layout;
}

void CFightHistory::RestoreLayout(const HistoryLayout& layout) {
    m_restoredFrame = layout.frame;
    m_fightOrder = layout.fights.order;
    m_memberOrder = layout.combatants.order;
    m_view.ShowSortOrder(HistoryList::Fights, m_fightOrder);
    m_view.ShowSortOrder(HistoryList::Combatants, m_memberOrder);
    if (!layout.fights.widths.empty())
        m_view.SetColumnWidths(HistoryList::Fights, layout.fights.widths);
    if (!layout.combatants.widths.empty())
        m_view.SetColumnWidths(HistoryList::Combatants, layout.combatants.widths);
}

const FightRecord* CFightHistory::FindEarlier(std::uint64_t key) const {
    const auto read = static_cast<std::uint32_t>(key >> kEarlierReadShift);
    if (read == 0 || m_earlier.empty() || read != m_earlier.front().earlierRead)
        return nullptr;
    // A read's fights are kept oldest first, so in the order of their
    // numbers; those dropped before they were shown leave gaps.
    const std::uint64_t number = key & ((std::uint64_t{1} << kEarlierReadShift) - 1);
    const auto found = std::lower_bound(
        m_earlier.begin(), m_earlier.end(), number,
        [](const FightRecord& fight, std::uint64_t n) { return fight.number < n; });
    return found != m_earlier.end() && found->number == number ? &*found : nullptr;
}

bool CFightHistory::TrimEarlier() {
    const std::size_t followed = m_recorder.KeptCount();
    const std::size_t room =
        followed < CFightRecorder::kMaxKeptFights ? CFightRecorder::kMaxKeptFights - followed : 0;
    if (m_earlier.size() <= room)
        return false;
    m_earlier.erase(m_earlier.begin(),
                    m_earlier.begin() + static_cast<std::ptrdiff_t>(m_earlier.size() - room));
    return true;
}

void CFightHistory::StartEarlierRead(EarlierFightsRequest request) {
    m_reader.Cancel();
    const bool shown = m_view.IsShown() && m_filled;
    if (shown && !m_earlier.empty()) {
        m_view.BeginRowChanges();
        const std::optional<std::uint64_t> before = m_selected;
        m_top = m_view.TopFightRow();
        for (std::size_t i = m_rows.size(); i-- > 0;)
            if (m_rows[i].earlierRead != 0)
                DeleteFightRow(i);
        m_earlier.clear();
        SelectAfterChanges(before);
        UpdateSelected(m_recorder.RunningFight());
        m_view.EndRowChanges();
    }
    m_earlier.clear();
    ++m_reads;
    m_reader.Start(std::move(request));
    m_view.ShowEarlierRead(0, EarlierReadText(m_reader.Progress()), true);
}

void CFightHistory::CancelEarlierRead() {
    m_reader.Cancel(); // the fights cut so far stay: those still waiting join on the next beats
}

bool CFightHistory::OnEarlierReadBeat() {
    // The state first: once it says the read ended, every fight it cut is queued.
    const EarlierReadProgress progress = m_reader.Progress();
    // A shown list takes a few rows a beat; a hidden one is filled when it opens.
    const bool rowByRow = m_view.IsShown() && m_filled;
    std::vector<FightRecord> fights;
    if (rowByRow)
        m_reader.TakeFights(fights, kEarlierFightsPerBeat);
    else
        m_reader.TakeFights(fights);
    if (!fights.empty())
        AddEarlierFights(std::move(fights));
    // Until its last fight has joined the list, the read goes on as far as
    // the window shows: it can be cancelled, not started again.
    EarlierReadProgress shown = progress;
    if (m_reader.WaitingFights() > 0)
        shown.state = EarlierReadState::Reading;
    const bool reading = shown.state == EarlierReadState::Reading;
    m_view.ShowEarlierRead(EarlierReadPermille(shown), EarlierReadText(shown), reading);
    return reading;
}

void CFightHistory::AddEarlierFights(std::vector<FightRecord> fights) {
    const std::size_t count = fights.size();
    for (FightRecord& fight : fights) {
        fight.earlierRead = m_reads;
        m_earlier.push_back(std::move(fight));
    }
    TrimEarlier();
    if (!m_view.IsShown() || !m_filled) {
        m_filled = false; // Open fills the list again, these fights included
        return;
    }
    m_view.BeginRowChanges();
    const std::optional<std::uint64_t> before = m_selected;
    const std::optional<FightRecord> running = m_recorder.RunningFight();
    const int top = m_top = m_view.TopFightRow();
    if (count > kRefillAfter) {
        m_filled = false; // many at once: the list is filled again
        UpdateRows(running);
    } else {
        m_written.clear();
        for (std::size_t i = m_rows.size(); i-- > 0;)
            if (m_rows[i].earlierRead != 0 && !FindEarlier(m_rows[i].number))
                DeleteFightRow(i);
        const std::size_t fresh = std::min(count, m_earlier.size());
        InsertEarlierRows(m_earlier.size() - fresh);
    }
    SelectAfterChanges(before);
    if (m_selected != before)
        UpdateSelected(running);
    m_view.EndRowChanges();
    if (top > 0 && m_top != top)
        m_view.ScrollFightsTo(m_top);
}

// The new rows are merged into the list in one pass: a row at a time, each
// inserted where the order puts it, would move every row below it once for
// each of them.
void CFightHistory::InsertEarlierRows(std::size_t first) {
    const auto before = [&](const FightRow& a, const FightRow& b) {
        return FightBefore(a, b, m_fightOrder);
    };
    std::vector<FightRow> fresh;
    fresh.reserve(m_earlier.size() - first);
    for (std::size_t i = first; i < m_earlier.size(); ++i)
        fresh.push_back(MakeFightRow(m_earlier[i], false));
    std::stable_sort(fresh.begin(), fresh.end(), before);
    std::vector<FightRow> rows;
    rows.reserve(m_rows.size() + fresh.size());
    auto shown = m_rows.begin();
    for (FightRow& row : fresh) {
        // After the shown rows that come before it, as a look by lower_bound puts it.
        while (shown != m_rows.end() && before(*shown, row))
            rows.push_back(std::move(*shown++));
        const int index = static_cast<int>(rows.size());
        if (index < m_top)
            ++m_top;
        m_view.InsertRow(HistoryList::Fights, index, row.cells);
        m_written.push_back(row.number);
        rows.push_back(std::move(row));
    }
    std::move(shown, m_rows.end(), std::back_inserter(rows));
    m_rows = std::move(rows);
}

std::u16string EarlierReadText(const EarlierReadProgress& progress) {
    const std::u16string counts = WithThousandsSeparators(progress.lines) + u"줄 · 전투 " +
                                  WithThousandsSeparators(static_cast<std::int64_t>(progress.fights)) +
                                  u"개";
    const std::u16string percent =
        AsciiText(std::to_string(EarlierReadPermille(progress) / 10)) + u"%";
    switch (progress.state) {
    case EarlierReadState::Idle:
        return {};
    case EarlierReadState::Reading:
        return u"읽는 중 " + percent + u" · " + counts;
    case EarlierReadState::Done:
        return u"다 읽음 · " + counts;
    case EarlierReadState::Cancelled:
        return u"취소함: " + percent + u"까지 읽음 · " + counts;
    case EarlierReadState::FileChanged:
        return u"파일이 바뀌어 멈춤: " + percent + u"까지 읽음 · " + counts;
    case EarlierReadState::CannotRead:
        return u"읽을 수 없음: " + FromUtf8(progress.failure);
    }
    return {};
}

int EarlierReadPermille(const EarlierReadProgress& progress) {
    if (progress.state == EarlierReadState::Done)
        return 1000;
    if (progress.rangeBytes <= 0)
        return 0;
    return static_cast<int>(std::min<std::int64_t>(progress.bytesRead, progress.rangeBytes) * 1000 /
                            progress.rangeBytes);
}

std::optional<std::u16string> LastFightSummary(const CFightRecorder& recorder) {
    if (const std::optional<FightRecord> running = recorder.RunningFight())
        return FightSummary(*running);
    if (recorder.KeptCount() == 0)
        return std::nullopt;
    return FightSummary(recorder.Kept(recorder.KeptCount() - 1));
}

} // namespace tallowick::ui
