#pragma once

#include "fight_history.h"
#include "report_saving.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tallowick::ui {

class CFightChartView;
class CReportList;

// The fight history window (IDD_HISTORY): the fights, the selected fight's
// combatants with bars of their shares, both as report lists sorted by a
// click on a column's title, the chart of the selected fight's DPS over time,
// and the copy of the selected fight's summary ("복사" or Ctrl+C) to the
// clipboard.
//
// Modeless, owned by the window passed in, so that it stays above that window
// and goes with it; it opens beside that window. Escape, "닫기" and the close
// box hide it; the owner keeps it and calls Refresh after each poll, which
// costs nothing while it is hidden.
class CHistoryDlg final : public QDialog, private IFightHistoryView, private IReportSaveView {
    Q_OBJECT
public:
    CHistoryDlg(const CFightRecorder& recorder, QWidget* owner);

    // Opens the window with the newest fight selected, or brings it forward
    // when it is open already.
    void Open() { m_history.Open(); }
    // After each poll of the owner: the lists as the recorder has them now.
    void Refresh() { m_history.Refresh(); }
    // "복사": the selected fight's summary to the clipboard; false when no
    // fight is selected.
    bool CopySummary() { return m_history.CopySelected(); }
    // What 이전 전투 읽기 reads, for the range picked (an index of
    // EarlierRangeChoices): the owner knows the log and where it follows it.
    using EarlierRequestMaker = std::function<EarlierFightsRequest(int choice)>;
    void SetEarlierRequestMaker(EarlierRequestMaker maker) { m_makeRequest = std::move(maker); }
    // 이전 전투 읽기(&L)...: starts the read of the range picked.
    void ReadEarlierFights();
    const CFightHistory& History() const { return m_history; }
    // "보고서 저장(&S)...": the report of the fights the window holds, to a
    // file chosen in Qt's save dialog; true when one was written.
    bool SaveReport() {
        return SaveNightReport(m_recorder, m_history.EarlierFights(), *this);
    }

    // The window's place and its lists' columns and orders, for the settings.
    HistoryLayout Layout() const { return m_history.Layout(); }
    void RestoreLayout(const HistoryLayout& layout) { m_history.RestoreLayout(layout); }
    // Called when the player moves or closes the window, resizes a column or
    // sorts a list.
    void OnLayoutChanged(std::function<void()> changed) { m_layoutChanged = std::move(changed); }

protected:
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LayoutChanged();
    CReportList* List(HistoryList list) const;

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
    void PutOnClipboard(const std::u16string& text) override;
    void ChartChanged(const CFightChart& chart, ChartRect changed) override;
    std::optional<std::filesystem::path> AskReportPath(const std::u16string& suggestedName) override;
    void ShowReportError(const std::u16string& text) override;

    const CFightRecorder& m_recorder;

    void ShowEarlierRead(int permille, const std::u16string& text, bool reading) override;
    // The row of the read's controls below the template's.
    void AddEarlierReadRow();

    EarlierRequestMaker m_makeRequest;
    QPushButton* m_btnReadEarlier = nullptr;
    QComboBox* m_cmbRange = nullptr;
    QProgressBar* m_barRead = nullptr;
    QLabel* m_lblRead = nullptr;
    QPushButton* m_btnCancelRead = nullptr;
    QTimer* m_readBeat = nullptr; // takes the read's fights while it runs
    CReportList* m_lstFights = nullptr;
    CReportList* m_lstMembers = nullptr;
    CFightChartView* m_chart = nullptr;
    CFightHistory m_history;
    std::function<void()> m_layoutChanged;
};

} // namespace tallowick::ui
