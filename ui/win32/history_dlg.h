#pragma once

#include "fight_history.h"

#include <windows.h>

namespace tallowick::ui {

// The fight history window (IDD_HISTORY) on the Win32 API: the fights newest
// first in a list box of texts (1101), the selected fight's combatants in a
// list box that keeps each row's text and draws it over a bar of its share
// (1102), "복사" (1103) and Ctrl+C to put the selected fight's summary on the
// clipboard, and "닫기" (IDCANCEL).
//
// Modeless and owned by the window passed in, so that it stays above that
// window (also in the topmost band) and goes with it. Escape, "닫기" and the
// close box hide it; the owner keeps it and calls Refresh after each poll,
// which costs nothing while it is hidden.
class CHistoryDlg final : private IFightHistoryView {
  public:
    CHistoryDlg(const CFightRecorder& recorder, HWND owner);
    ~CHistoryDlg();
    CHistoryDlg(const CHistoryDlg&) = delete;
    CHistoryDlg& operator=(const CHistoryDlg&) = delete;

    // Shows the window with the newest fight selected (centred over its
    // owner the first time), or brings it forward when it is open already.
    void Open();
    // After each poll of the owner: the lists as the recorder has them now.
    void Refresh();
    // The selected fight's summary to the clipboard; false when no fight is selected.
    bool CopySummary();
    // The window's own keys for a message loop that does not know this
    // window: Ctrl+C, then the dialog keys (Tab, Escape, Enter). True when
    // the message was for this window and handled.
    bool PreTranslateMessage(MSG& msg);

    HWND GetSafeHwnd() const { return m_hWnd; }
    bool IsOpen() const;

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    bool OnCommand(int id, int code);
    static void OnMeasureRow(HWND dialog, MEASUREITEMSTRUCT& item);
    void OnDrawMemberRow(const DRAWITEMSTRUCT& item) const;

    void InsertFightRow(int index, const std::u16string& text) override;
    void ReplaceFightRow(int index, const std::u16string& text) override;
    void DeleteFightRow(int index) override;
    void SelectFightRow(int index) override;
    void SetCombatantRows(std::span<const CombatantRow> rows) override;
    void PutOnClipboard(const std::u16string& text) override;

    const CFightRecorder& m_recorder;
    std::uint64_t m_seenChanges = 0; // the recorder's change count at the last refresh
    HWND m_owner;
    HWND m_hWnd = nullptr;
    HWND m_lstFights = nullptr;
    HWND m_lstMembers = nullptr;
    CFightHistory m_history;
};

} // namespace tallowick::ui
