#pragma once

#include "history_dlg.h"
#include "log_file_dialog.h"
#include "message_filter.h"
#include "meter_controller.h"
#include "meter_controls.h"
#include "static_text_fit.h"

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallowick::ui {

// The meter window: a dialog built from the IDD_METER template and its window
// timers, bound to the commands and the combat meter of CMeterController.
class CBrindlecastDlg final : public IMeterControls {
  public:
    CBrindlecastDlg();
    ~CBrindlecastDlg() override;
    CBrindlecastDlg(const CBrindlecastDlg&) = delete;
    CBrindlecastDlg& operator=(const CBrindlecastDlg&) = delete;

    // Runs the window modally; IDCANCEL when Escape or the close box ended it.
    INT_PTR DoModal(HWND owner = nullptr);
    // Creates the same window modelessly, for tests and drivers that pump
    // messages themselves; the destructor destroys it.
    HWND Create(HWND owner = nullptr);
    HWND GetSafeHwnd() const { return m_hWnd; }

    // Replaces the open-file dialog that "파일 찾기" shows.
    void SetLogFileDialog(LogFileDialog dialog);

    // The window's behaviour behind its controls: its commands, its timers
    // and the combat meter, which it shows.
    CMeterController& Controller() { return m_controller; }
    bool IsTimerRunning(int id) const { return m_controller.IsTimerRunning(id); }

    // What the window shows and reads for the combat meter.
    void ReadPartyName(int member, std::u16string& name) const override;
    std::filesystem::path ReadLogPath() const override;
    void ShowError(std::u16string_view text, std::u16string_view caption) override;
    void AppendLogRows(std::span<const std::u16string_view> rows) override;
    void AddReadoutRow(Readout list, std::u16string_view text) override;
    void RewriteReadoutRow(Readout list, int row, std::u16string_view text) override;
    void RunBeat(bool run) override;

    // The controls the commands use.
    void EnableButton(int id, bool enable) override;
    bool ButtonHasFocus(int id) const override;
    void FocusButton(int id) override;
    std::u16string ButtonCaption(int id) const override;
    void SetButtonCaption(int id, std::u16string_view caption) override;
    void EnablePartyFields(bool enable) override;
    void SetLogPath(std::u16string_view path) override;
    void SetUpOpacitySlider(const SliderScale& scale) override;
    int OpacityPosition() const override;
    void SetAlpha(int alpha) override;
    void SetTopmost(bool topmost) override;
    std::optional<std::u16string> RunLogFileDialog() override;
    void ShowAboutBox() override;
    void OpenHistory() override;
    void RefreshHistory() override;
    void PutOnClipboard(std::u16string_view text) override;
    void AddMenuSeparator() override;
    void AddMenuItem(unsigned id, std::u16string_view text, std::u16string_view shortcut) override;

    // The fight history window, once it has been opened.
    CHistoryDlg* History() const { return m_history.get(); }
    // The combat meter behind the window, with its fights.
    CCombatMeter& Meter() { return m_controller.Meter(); }

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void DoDataExchange();
    BOOL OnInitDialog();
    bool OnSysCommand(UINT nID);
    bool OnPaint();
    // WM_TIMER: the beat, or a timer id sent by hand, which runs that timer's work.
    void OnTimer(UINT_PTR nIDEvent);
    bool OnCommand(int id, int code);
    // The window's keys, which the modal loop does not translate: Ctrl+H and
    // Ctrl+Shift+C on any of its controls; and the history window's keys.
    bool PreTranslateMessage(MSG& msg);

    HWND ReadoutList(Readout list) const;
    // After a batch of rows: marks for painting what the batch changed on screen.
    void RepaintLogAfterBatch(HRGN pending, int pendingKind);

    void OnFindFile();
    void OnStart();
    void OnStop();
    void OnTopmostToggle();
    void OnPartyLockToggle();
    void OnHScroll(HWND source);
    void OnOpacityReleased();

    HWND m_hWnd = nullptr;
    bool m_bModal = false;
    HICON m_hIcon = nullptr;
    HWND m_edtLogPath = nullptr;
    HWND m_lstLog = nullptr;
    HWND m_lstDps = nullptr;
    HWND m_lstTotals = nullptr;
    std::array<HWND, kPartySize> m_edtParty{};
    HWND m_sldOpacity = nullptr;

    // The event log as it was drawn before a batch's first row.
    LRESULT m_nTopBeforeBatch = 0;
    LRESULT m_nSelBeforeBatch = -1;
    LRESULT m_nFirstBatchRow = 0;

    // The timers 1 to 7 tick together on one 100 ms beat, this one window
    // timer: the poll and any number of clocks cost one wakeup a tick, and
    // what they change is painted together.
    static constexpr UINT_PTR kBeatTimer = 0x100;
    std::vector<FontHandle> m_fittedFonts; // smaller fonts that make long static lines fit
    LogFileDialog m_logFileDialog = ShowLogFileDialog;
    // Made when first opened, and kept (hidden when closed) with the window.
    std::unique_ptr<CHistoryDlg> m_history;
    // While the window exists.
    std::optional<CDialogMessageFilter> m_messageFilter;
    CMeterController m_controller{*this};
};

} // namespace tallowick::ui
