#pragma once

#include "fight_history_rows.h"
#include "fight_recorder.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallowick::ui {

// What the fight history needs of its window. The fight list behaves as a
// list box: inserting or deleting a row keeps the selected row selected
// (its index moves with it); replacing the selected row's text may leave
// nothing selected, and the history selects it again.
class IFightHistoryView {
public:
    virtual void InsertFightRow(int index, const std::u16string& text) = 0;
    virtual void ReplaceFightRow(int index, const std::u16string& text) = 0;
    virtual void DeleteFightRow(int index) = 0;
    // Selects a row of the fight list (-1: none), as the program's choice:
    // the view does not report it back through OnFightSelected.
    virtual void SelectFightRow(int index) = 0;
    virtual void SetCombatantRows(std::span<const CombatantRow> rows) = 0;
    virtual void PutOnClipboard(const std::u16string& text) = 0;

protected:
    ~IFightHistoryView() = default;
};

// The fight history window's logic, without a toolkit: the fight list, the
// selected fight, its combatants and the copy command, over the recorder of
// the meter window.
//
// The list holds the fights newest first, the running one (if any) on top;
// Refresh brings it up to date after each poll, touching only the rows that
// changed, and does nothing while the recorder's ChangeCount stays. The
// selection follows its fight by number, also when the running fight ends
// and becomes the newest kept one.
class CFightHistory {
public:
    CFightHistory(const CFightRecorder& recorder, IFightHistoryView& view);

    // Fills the window's lists and selects the newest fight.
    void Open();
    // After a poll: rows, selection and combatants as the recorder has them now.
    void Refresh();
    // The user selected a row of the fight list.
    void OnFightSelected(int index);
    // "복사" and Ctrl+C: puts the selected fight's summary on the clipboard;
    // false when no fight is selected (the clipboard is left as it is).
    bool CopySelected();

    // The fight list as the view has it, newest first.
    struct FightRow {
        std::uint64_t number = 0;
        bool running = false;
        std::int64_t start = kUnknownTime; // the fight's times when the text was made
        std::int64_t end = kUnknownTime;
        std::u16string text;
    };
    const std::vector<FightRow>& Rows() const { return m_rows; }
    // The selected row, or -1.
    int SelectedRow() const;

private:
    // The running fight or the kept fight with that number, if it is still there.
    std::optional<FightRecord> FindFight(std::uint64_t number) const;
    int RowOf(std::uint64_t number) const;
    void UpdateRows();
    void UpdateCombatants();

    const CFightRecorder& m_recorder;
    IFightHistoryView& m_view;
    std::uint64_t m_seenChanges = 0;
    std::vector<FightRow> m_rows;
    std::optional<std::uint64_t> m_selected; // the selected fight's number
    bool m_selectionLost = false;            // the view may have dropped the selection
    std::vector<CombatantRow> m_combatants;
};

// Command IDM_COPY_LAST_FIGHT: the summary of the running fight, or of the
// last one kept when none runs; nothing before the first fight.
std::optional<std::u16string> LastFightSummary(const CFightRecorder& recorder);

} // namespace tallowick::ui
