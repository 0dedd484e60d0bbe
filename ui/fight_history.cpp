#include "fight_history.h"

#include "fight_summary.h"

#include <algorithm>

namespace tallowick::ui {

CFightHistory::CFightHistory(const CFightRecorder& recorder, IFightHistoryView& view)
    : m_recorder(recorder), m_view(view) {}

void CFightHistory::Open() {
    UpdateRows();
    m_selected.reset();
    if (!m_rows.empty())
        m_selected = m_rows.front().number;
    m_view.SelectFightRow(m_selected ? 0 : -1);
    m_selectionLost = false;
    UpdateCombatants();
}

void CFightHistory::Refresh() {
    if (m_recorder.ChangeCount() == m_seenChanges)
        return;
    const std::optional<std::uint64_t> before = m_selected;
    UpdateRows();
    int row = m_selected ? RowOf(*m_selected) : -1;
    if (row == -1 && !m_rows.empty()) {
        // The first fight since the window opened, or the selected fight was
        // the oldest and is dropped: then its neighbour, now the oldest.
        row = m_selected ? static_cast<int>(m_rows.size()) - 1 : 0;
    }
    if (row == -1)
        m_selected.reset();
    else
        m_selected = m_rows[static_cast<std::size_t>(row)].number;
    if (m_selectionLost || m_selected != before)
        m_view.SelectFightRow(row);
    m_selectionLost = false;
    UpdateCombatants();
}

void CFightHistory::OnFightSelected(int index) {
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return;
    const std::uint64_t number = m_rows[static_cast<std::size_t>(index)].number;
    if (m_selected == number)
        return;
    m_selected = number;
    UpdateCombatants();
}

bool CFightHistory::CopySelected() {
    const std::optional<FightRecord> fight = m_selected ? FindFight(*m_selected) : std::nullopt;
    if (!fight)
        return false;
    m_view.PutOnClipboard(FightSummary(*fight));
    return true;
}

int CFightHistory::SelectedRow() const {
    return m_selected ? RowOf(*m_selected) : -1;
}

int CFightHistory::RowOf(std::uint64_t number) const {
    // Rows are in falling numbers.
    const auto it = std::lower_bound(
        m_rows.begin(), m_rows.end(), number,
        [](const FightRow& row, std::uint64_t wanted) { return row.number > wanted; });
    if (it == m_rows.end() || it->number != number)
        return -1;
    return static_cast<int>(it - m_rows.begin());
}

std::optional<FightRecord> CFightHistory::FindFight(std::uint64_t number) const {
    if (std::optional<FightRecord> running = m_recorder.RunningFight();
        running && running->number == number)
        return running;
    // Kept fights are in rising numbers.
    std::size_t low = 0;
    std::size_t high = m_recorder.KeptCount();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (m_recorder.Kept(middle).number < number)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_recorder.KeptCount() && m_recorder.Kept(low).number == number)
        return m_recorder.Kept(low);
    return std::nullopt;
}

// Walks the fights newest first beside the rows the view has, both in
// falling numbers: a row whose fight is gone is deleted, a new fight gets a
// row inserted, and a row whose fight changed gets its text replaced. A kept
// fight changes only when it gets its times late (it ended before the first
// readable stamp); the running one changes with every line it counts.
void CFightHistory::UpdateRows() {
    m_seenChanges = m_recorder.ChangeCount();
    std::vector<FightRow> old = std::move(m_rows);
    m_rows.clear();
    m_rows.reserve(m_recorder.KeptCount() + 1);
    std::size_t next = 0; // the first row of `old` not yet walked past
    int index = 0;        // the view's index of that row
    auto take = [&](const FightRecord& fight, bool running) {
        while (next < old.size() && old[next].number > fight.number) {
            if (m_selected == old[next].number)
                m_selectionLost = true;
            m_view.DeleteFightRow(index);
            ++next;
        }
        const bool known = next < old.size() && old[next].number == fight.number;
        if (known && !running && !old[next].running && old[next].start == fight.start &&
            old[next].end == fight.end) {
            m_rows.push_back(std::move(old[next]));
        } else {
            FightRow row{fight.number, running, fight.start, fight.end,
                         FightListText(fight, running)};
            if (!known) {
                m_view.InsertFightRow(index, row.text);
            } else if (row.text != old[next].text) {
                m_view.ReplaceFightRow(index, row.text);
                if (m_selected == row.number)
                    m_selectionLost = true;
            }
            m_rows.push_back(std::move(row));
        }
        if (known)
            ++next;
        ++index;
    };
    if (const std::optional<FightRecord> running = m_recorder.RunningFight())
        take(*running, true);
    for (std::size_t i = m_recorder.KeptCount(); i-- > 0;)
        take(m_recorder.Kept(i), false);
    while (next < old.size()) {
        if (m_selected == old[next].number)
            m_selectionLost = true;
        m_view.DeleteFightRow(index);
        ++next;
    }
}

void CFightHistory::UpdateCombatants() {
    const std::optional<FightRecord> fight = m_selected ? FindFight(*m_selected) : std::nullopt;
    std::vector<CombatantRow> rows = fight ? CombatantRows(*fight) : std::vector<CombatantRow>{};
    if (rows == m_combatants)
        return;
    m_combatants = std::move(rows);
    m_view.SetCombatantRows(m_combatants);
}

std::optional<std::u16string> LastFightSummary(const CFightRecorder& recorder) {
    if (const std::optional<FightRecord> running = recorder.RunningFight())
        return FightSummary(*running);
    if (recorder.KeptCount() == 0)
        return std::nullopt;
    return FightSummary(recorder.Kept(recorder.KeptCount() - 1));
}

} // namespace tallowick::ui
