#pragma once

#include "fight_history.h"
#include "report_saving.h"

#include "held_drawing.h"
#include "report_rows.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallowick::ui {

// The fight history window (IDD_HISTORY) on the Win32 API: the fights (1101)
// and the selected fight's combatants (1102) in list views in report view,
// under headers whose titles sort a list when clicked; each combatant's share
// cell drawn over a bar of the share in the colour of the combatant's slot
// (NM_CUSTOMDRAW); below them the chart of the selected fight's DPS over time
// (1104, fight_chart_window), repainted where it changed. The window keeps the
// rows in a row store (CReportRows) and the lists ask it for a cell's text
// (LVN_GETDISPINFO) when they draw a cell or are asked for its text
// (LVM_GETITEMTEXT, as assistive technology asks): a poll that changes cells
// then redraws the rows the store names as changed, once.
// "복사" (1103) and Ctrl+C put the selected fight's summary on the clipboard;
// "닫기" (IDCANCEL) hides the window.
// Below the template's controls the window adds one row: 이전 전투 읽기(&L)...
// (also in its context menu), the range picked, a progress bar with the lines
// and fights read, and 취소. Its own timer takes the read's fights; hiding the
// window cancels the read.
//
// Modeless and owned by the window passed in, so that it stays above that
// window (also in the topmost band) and goes with it; it opens beside that
// window. Escape, "닫기" and the close box hide it; the owner keeps it and
// calls Refresh after each poll, which costs nothing while it is hidden.
class CHistoryDlg final : private IFightHistoryView, private IReportSaveView {
  public:
    CHistoryDlg(const CFightRecorder& recorder, HWND owner);
    ~CHistoryDlg();
    CHistoryDlg(const CHistoryDlg&) = delete;
    CHistoryDlg& operator=(const CHistoryDlg&) = delete;

    // Shows the window beside its owner with the newest fight selected, or
    // brings it forward when it is open already.
    void Open();
    // After each poll of the owner: the lists as the recorder has them now.
    void Refresh();
    // The selected fight's summary to the clipboard; false when no fight is selected.
    bool CopySummary();
    // "보고서 저장(&S)...": the report of the fights the window holds, to a
    // file chosen in the system's save dialog; true when one was written.
    bool SaveReport();
    // The window's own keys for a message loop that does not know this
    // window: Ctrl+C, then the dialog keys (Tab, Escape, Enter). True when
    // the message was for this window and handled.
    bool PreTranslateMessage(MSG& msg);

    HWND GetSafeHwnd() const { return m_hWnd; }
    bool HasWindow() const { return m_hWnd != nullptr; }

    // The window's place and its lists' columns and orders, for the settings.
    HistoryLayout Layout() const { return m_history.Layout(); }
    // Taken at once, or when the window is made.
    void RestoreLayout(const HistoryLayout& layout);
    // Called when the player moves or closes the window, resizes a column or
    // sorts a list.
    void OnLayoutChanged(std::function<void()> changed) { m_layoutChanged = std::move(changed); }
    bool IsOpen() const;
    // The share (0 to 1) a combatant's bar is drawn for; 0 for a row out of range.
    double Share(int row) const;
    // What 이전 전투 읽기 reads, for the range picked (an index of
    // EarlierRangeChoices): the owner knows the log and where it follows it.
    using EarlierRequestMaker = std::function<EarlierFightsRequest(int choice)>;
    void SetEarlierRequestMaker(EarlierRequestMaker maker) { m_makeRequest = std::move(maker); }
    // 이전 전투 읽기(&L)...: starts the read of the range picked.
    void ReadEarlierFights();
    const CFightHistory& History() const { return m_history; }
    // The window's timer that takes the read's fights, while a read goes on.
    static constexpr UINT_PTR kReadBeatTimer = 1;

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    bool OnCommand(int id, int code);
    // A list view's notification; true when handled, with its result in `result`.
    bool OnNotify(const NMHDR& header, LRESULT& result);
    LRESULT OnCustomDraw(bool fights, NMLVCUSTOMDRAW& draw) const;
    void OnGetDispInfo(bool fights, NMLVDISPINFOW& info) const;
    HWND List(HistoryList list) const;
    static HWND Titles(HWND list); // a list view's header
    // The first row change of a batch holds back the list's drawing; the
    // batch's end resumes it.
    void HoldListDrawing(HWND list);
    void ResumeListDrawing(int which);
    // After a hidden batch that only inserted rows at one place, with the
    // list at its top: moves the rows below them down and marks the new rows
    // and the changed ones for painting. False when the batch did more.
    bool MoveRowsDownForInserted(int which, HWND list, const RECT& rows);

    bool IsShown() const override;
    ScreenRect Frame() const override;
    ScreenRect OwnerFrame() const override;
    ScreenRect WorkArea() const override;
    void MoveTo(ScreenPoint corner) override;
    void Show() override;
    void BringForward() override;
    void BeginRowChanges() override;
    void EndRowChanges() override;
    void InsertRow(HistoryList list, int index, std::span<const std::u16string> cells) override;
    void SetCell(HistoryList list, int index, int column, const std::u16string& text) override;
    void DeleteRow(HistoryList list, int index) override;
    void SetShare(int index, double share, int slot) override;
    int TopFightRow() const override;
    void ScrollFightsTo(int top) override;
    void SelectFightRow(int index) override;
    void ShowSortOrder(HistoryList list, SortOrder order) override;
    std::vector<int> ColumnWidths(HistoryList list) const override;
    void SetColumnWidths(HistoryList list, std::span<const int> widths) override;
    void LayoutChanged();
    void PutOnClipboard(const std::u16string& text) override;
    void ChartChanged(const CFightChart& chart, ChartRect changed) override;
    std::optional<std::filesystem::path> AskReportPath(const std::u16string& suggestedName) override;
    void ShowReportError(const std::u16string& text) override;

    void ShowEarlierRead(int permille, const std::u16string& text, bool reading) override;
    // The row of the read's controls below the template's.
    void AddEarlierReadRow();
    void CancelEarlierRead();

    HWND m_owner;
    const CFightRecorder& m_recorder;
    EarlierRequestMaker m_makeRequest;
    bool m_readBeating = false; // kReadBeatTimer runs
    HWND m_hWnd = nullptr;
    HWND m_lstFights = nullptr;
    HWND m_lstMembers = nullptr;
    HWND m_chart = nullptr;
    bool m_quiet = false;          // the program changes rows or the selection
    bool m_changing = false;       // between BeginRowChanges and EndRowChanges
    HWND m_held[2] = {};           // the lists whose drawing is held back
    ScrollBarsDrawn m_heldBars[2]; // and their scroll bars as they were drawn
    bool m_hidden[2] = {};         // and hidden from drawing meanwhile
    RECT m_heldClient[2] = {};     // their client areas then
    bool m_titlesChanged[2] = {};  // a held list's column titles changed
    // Each list's rows and what the batch of changes going on did to them.
    CReportRows m_rows[2] = {CReportRows(kFightColumnCount), CReportRows(kMemberColumnCount)};
    RECT m_chartDirty{}; // the chart's part changed during a batch, in the window's pixels
    CFightHistory m_history;
    std::optional<HistoryLayout> m_pendingLayout; // until the window is made
    std::function<void()> m_layoutChanged;
};

} // namespace tallowick::ui
