#pragma once

#include "log_file_dialog.h"
#include "meter_controller.h"
#include "meter_controls.h"

#include <QBasicTimer>
#include <QDialog>
#include <QIcon>

#include <array>
#include <vector>

class QAbstractSlider;
class QFileSystemWatcher;
class QLineEdit;
class QAction;
class QPushButton;
class QSlider;

namespace tallowick::ui {

class CHistoryDlg;
class CListBox;

// The meter window: the IDD_METER template's controls and the window timers,
// bound to the commands and the combat meter of CMeterController.
class CBrindlecastDlg final : public QDialog, public IMeterControls {
    Q_OBJECT
public:
    explicit CBrindlecastDlg(QWidget* parent = nullptr);
    ~CBrindlecastDlg() override;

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
    bool WatchLogFile(const std::filesystem::path& path) override;
    void StopWatchingLogFile() override;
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
    CHistoryDlg* History() const { return m_history; }
    // The combat meter behind the window, with its fights.
    CCombatMeter& Meter() { return m_controller.Meter(); }

    // A command of the window's menu, by its id (whatever its low four bits);
    // false for every other command, which the window's default handling takes.
    bool OnSysCommand(unsigned nID);

protected:
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void DoDataExchange();
    // Each party field is named by its label ("파티원1" ...) for assistive technology.
    void NamePartyFieldsByTheirLabels();
    void OnInitDialog();
    void OnBeat();

    void OnFindFile();
    void OnStart();
    void OnStop();
    void OnTopmostToggle();
    void OnPartyLockToggle();
    void OnHScroll(QAbstractSlider* source);
    void OnOpacityReleased();

    QPushButton* Button(int id) const;
    CListBox* ReadoutList(Readout list) const;

    QIcon m_hIcon;
    QLineEdit* m_edtLogPath = nullptr;
    CListBox* m_lstLog = nullptr;
    CListBox* m_lstDps = nullptr;
    CListBox* m_lstTotals = nullptr;
    std::array<QLineEdit*, kPartySize> m_edtParty{};
    QSlider* m_sldOpacity = nullptr;

    // The window timers 1 to 7 tick together on this one 100 ms beat, so the
    // poll and any number of clocks cost one wakeup and at most one repaint
    // per tick.
    QBasicTimer m_beat;
    // The log path field's text in the file system's form, converted when
    // the field changes rather than at every poll.
    std::filesystem::path m_logPath;
    // Watches the log while it is quiet, for the combat meter; made when first asked.
    QFileSystemWatcher* m_logWatch = nullptr;
    // The window's menu, offered on a right click: its entries, in order.
    std::vector<QAction*> m_menuActions;
    LogFileDialog m_logFileDialog = ShowLogFileDialog;
    // Made when first opened, and kept (hidden when closed) with the window.
    CHistoryDlg* m_history = nullptr;
    CMeterController m_controller{*this};
};

} // namespace tallowick::ui
