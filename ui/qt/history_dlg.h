#pragma once

#include "fight_history.h"

#include <QDialog>

namespace tallowick::ui {

class CListBox;
class CShareBarList;

// The fight history window (IDD_HISTORY): the fights newest first, the
// selected fight's combatants over bars of their shares, and the copy of its
// summary ("복사" or Ctrl+C) to the clipboard.
//
// Modeless, owned by the window passed in, so that it stays above that window
// and goes with it. Escape, "닫기" and the close box hide it; the owner keeps
// it and calls Refresh after each poll, which costs nothing while it is hidden.
class CHistoryDlg final : public QDialog, private IFightHistoryView {
    Q_OBJECT
public:
    CHistoryDlg(const CFightRecorder& recorder, QWidget* owner);

    // Opens the window with the newest fight selected, or brings it forward
    // when it is open already.
    void Open();
    // After each poll of the owner: the lists as the recorder has them now.
    void Refresh();
    // "복사": the selected fight's summary to the clipboard; false when no
    // fight is selected.
    bool CopySummary();

private:
    void InsertFightRow(int index, const std::u16string& text) override;
    void ReplaceFightRow(int index, const std::u16string& text) override;
    void DeleteFightRow(int index) override;
    void SelectFightRow(int index) override;
    void SetCombatantRows(std::span<const CombatantRow> rows) override;
    void PutOnClipboard(const std::u16string& text) override;

    CListBox* m_lstFights = nullptr;
    CShareBarList* m_lstMembers = nullptr;
    CFightHistory m_history;
};

} // namespace tallowick::ui
