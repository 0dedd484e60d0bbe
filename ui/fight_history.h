#pragma once

#include "beside_placement.h"
#include "earlier_fights_reader.h"
#include "fight_chart.h"
#include "fight_history_rows.h"
#include "fight_recorder.h"
#include "meter_settings.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallowick::ui {

// The history window's two report lists.
enum class HistoryList {
    Fights,     // IDC_FIGHT_LIST
    Combatants, // IDC_FIGHT_MEMBERS
};

// The fights a read hands over that one beat of the window puts into a shown
// list: so many rows at once keep the window answering at every beat.
inline constexpr std::size_t kEarlierFightsPerBeat = 64;

// What the fight history needs of its window. Both lists behave as report
// lists: inserting or deleting a row keeps the selected row selected (its
// index moves with it) unless it is the deleted one; changing a cell's text
// keeps the selection, and the scroll position, where they are.
class IFightHistoryView {
public:
    // ---- The window ----
    virtual bool IsShown() const = 0;
    // Frames in screen pixels: the window's, its owner's, and the work area
    // of the owner's screen.
    virtual ScreenRect Frame() const = 0;
    virtual ScreenRect OwnerFrame() const = 0;
    virtual ScreenRect WorkArea() const = 0;
    // Moves the window's frame to a top left corner.
    virtual void MoveTo(ScreenPoint corner) = 0;
    // Shows the window and gives its fight list the keyboard focus.
    virtual void Show() = 0;
    // Raises the window and makes it the active one.
    virtual void BringForward() = 0;

    // ---- The lists ----
    // Row changes come between these two: a window may hold back drawing.
    virtual void BeginRowChanges() = 0;
    virtual void EndRowChanges() = 0;
    virtual void InsertRow(HistoryList list, int index, std::span<const std::u16string> cells) = 0;
    virtual void SetCell(HistoryList list, int index, int column, const std::u16string& text) = 0;
    virtual void DeleteRow(HistoryList list, int index) = 0;
    // The share (0 to 1) drawn as a bar in a combatant's share cell, in the
    // colour of the combatant's slot.
    virtual void SetShare(int index, double share, int slot) = 0;
    // The first row of the fight list in view, and scrolling to put a row
    // there.
    virtual int TopFightRow() const = 0;
    virtual void ScrollFightsTo(int top) = 0;
    // Selects a row of the fight list (-1: none) and scrolls it into view, as
    // the program's choice: the view does not report it back through
    // OnFightSelected.
    virtual void SelectFightRow(int index) = 0;
    // Marks the column a list is sorted by, and which way, in its header.
    virtual void ShowSortOrder(HistoryList list, SortOrder order) = 0;
    // A list's column widths in pixels, left to right, and setting them.
    virtual std::vector<int> ColumnWidths(HistoryList /*list*/) const { return {}; }
    virtual void SetColumnWidths(HistoryList /*list*/, std::span<const int> /*widths*/) {}

    virtual void PutOnClipboard(const std::u16string& text) = 0;

    // ---- The chart ----
    // The chart of the selected fight changed within `changed` (dialog units
    // of the chart control): the view repaints that part from `chart` and
    // takes its accessible name and description.
    virtual void ChartChanged(const CFightChart& chart, ChartRect changed) = 0;

    // ---- Reading the log's earlier fights ----
    // The read's progress bar in thousandths of the range's bytes, the text
    // of the lines and fights read so far (or of how the read ended), and
    // whether the read goes on, its fights still joining the list included
    // (취소 can stop it; the read button waits).
    virtual void ShowEarlierRead(int /*permille*/, const std::u16string& /*text*/,
                                 bool /*reading*/) {}

protected:
    ~IFightHistoryView() = default;
};

// The fight history window's logic, without a toolkit: opening it beside the
// meter window, the fight list, the selected fight, its combatants, sorting
// by a column and the copy command, over the recorder of the meter window.
//
// The fight list holds the running fight (if any) and the kept ones, newest
// first until the user sorts by another column. Refresh brings the open
// window up to date after each poll: a changed fight has its changed cells
// rewritten where they are (it moves only when its new figures sort it
// elsewhere), a new one is inserted where the order puts it. Refresh costs
// nothing while the window is hidden or the recorder's ChangeCount stays,
// and no more than the fights that changed otherwise. The chart of the
// selected fight follows the selection; while the selected fight runs, each
// refresh reads only its last buckets again. The selection follows
// its fight by number, also when the running fight ends and becomes the
// newest kept one. A fight list that the user scrolled down keeps the rows
// in view where they are when rows come or go above them; at its top, it
// shows the new fights that arrive there.
class CFightHistory {
public:
    CFightHistory(const CFightRecorder& recorder, IFightHistoryView& view);

    // The menu command or Ctrl+H: a hidden window is filled, placed beside
    // its owner, shown with the newest fight selected and the focus in the
    // fight list; then, hidden before or not, brought forward.
    void Open();
    // After a poll: rows, selection and combatants as the recorder has them now.
    void Refresh();
    // The user selected a row of the fight list.
    void OnFightSelected(int index);
    // The user clicked a column's title: that list sorts by it.
    void OnColumnClicked(HistoryList list, int column);
    // "복사" and Ctrl+C: puts the selected fight's summary on the clipboard;
    // false when no fight is selected (the clipboard is left as it is).
    bool CopySelected();

    // The window's place, whether it is open, and its lists' columns and
    // orders, as the settings remember them.
    HistoryLayout Layout() const;
    // Takes a remembered layout: the lists' orders and widths at once, the
    // frame's corner at the next Open instead of the place beside the owner.
    void RestoreLayout(const HistoryLayout& layout);
    // 이전 전투 읽기: reads the fights of the log's earlier part on a thread
    // of its own (CEarlierFightsReader). A read still going is cancelled,
    // and the fights of the read before leave the list, so that no line is
    // shown twice; the new read's fights are named by the next letter
    // (FightLabel).
    void StartEarlierRead(EarlierFightsRequest request);
    // 취소, and the window closed: the fights cut so far stay; those still
    // waiting join the list on the next beats.
    void CancelEarlierRead();
    // On the window's beat while a read runs: the fights cut since the last
    // beat join the list, in time order below the followed ones, up to
    // kEarlierFightsPerBeat of them while the list is shown (the oldest
    // beyond the history's room drop out as newer ones join), and the
    // progress shows. False once the read has ended and all of its fights
    // are in the list: the window may stop its beat.
    bool OnEarlierReadBeat();
    // The fights read from the log's earlier part, oldest first. Followed and
    // read fights together are at most CFightRecorder::kMaxKeptFights: the
    // read ones, older, are dropped first.
    const std::deque<FightRecord>& EarlierFights() const { return m_earlier; }
    // How many fights the read has handed over that the next beats put in.
    std::size_t EarlierFightsWaiting() const { return m_reader.WaitingFights(); }

    // The lists as the view has them.
    const std::vector<FightRow>& Rows() const { return m_rows; }
    const std::vector<CombatantRow>& Combatants() const { return m_combatants; }
    SortOrder Order(HistoryList list) const;
    // The selected row of the fight list, or -1.
    int SelectedRow() const;
    // The selected fight's chart as the view has it.
    const CFightChart& Chart() const { return m_chart; }

private:
    // The running fight or the kept fight with that number, if it is still there.
    std::optional<FightRecord> FindFight(std::uint64_t number,
                                         const std::optional<FightRecord>& running) const;
    int RowOf(std::uint64_t number) const;
    bool HasFight(std::uint64_t number, const std::optional<FightRecord>& running) const;
    void UpdateRows(const std::optional<FightRecord>& running);
    void WriteRow(const FightRecord& fight, bool running);
    void PutInOrder(std::size_t index);
    void InsertFightRow(std::size_t index, FightRow row);
    void DeleteFightRow(std::size_t index);
    void SelectAfterChanges(std::optional<std::uint64_t> before);
    // The selected fight's combatants and chart.
    void UpdateSelected(const std::optional<FightRecord>& running);
    void ShowCombatants(std::vector<CombatantRow> rows);
    // The read fight with that row key, if it is still kept.
    const FightRecord* FindEarlier(std::uint64_t key) const;
    // Drops the oldest read fights beyond the room the followed ones leave;
    // true when any went.
    bool TrimEarlier();
    // Takes the fights the read has cut since the last beat; of those not
    // in the list yet, drops the ones older than the room holds.
    void AddEarlierFights(std::vector<FightRecord> fights);
    // Rows for the read fights from index `first` of m_earlier on, none of them shown yet.
    void InsertEarlierRows(std::size_t first);

    const CFightRecorder& m_recorder;
    IFightHistoryView& m_view;
    std::uint64_t m_seenChanges = 0;
    bool m_filled = false; // the view holds the rows below
    // The kept fights that the rows show: their numbers run from the first to the last.
    std::uint64_t m_firstKept = 0;
    std::uint64_t m_lastKept = 0; // 0: none
    std::uint64_t m_runningShown = 0; // the running fight the rows show, 0: none
    std::vector<std::uint64_t> m_untimed; // kept fights shown while a time was unknown
    std::vector<std::uint64_t> m_written; // fights whose rows the last update changed
    std::vector<FightRow> m_rows;
    SortOrder m_fightOrder = kDefaultFightOrder;
    std::optional<std::uint64_t> m_selected; // the selected fight's number
    bool m_selectionLost = false;            // the view dropped the selected row
    int m_top = 0;                           // during an update: the first row in view
    std::vector<CombatantRow> m_combatants;
    SortOrder m_memberOrder = kDefaultMemberOrder;
    CFightChart m_chart;
    std::optional<ScreenRect> m_restoredFrame; // where the next Open puts the window
    bool m_placed = false;                     // the window has been opened, and placed

    std::deque<FightRecord> m_earlier; // the last read's fights kept, oldest first
    std::uint32_t m_reads = 0;         // reads started
    // Holds the fights cut that have not joined the list yet: each beat puts
    // a few in (kEarlierFightsPerBeat), so that the window answers between
    // beats however fast the read cuts them. Last: its worker stops before
    // the rest goes.
    CEarlierFightsReader m_reader;
};

// The text beside the read's progress bar, and the bar in thousandths.
std::u16string EarlierReadText(const EarlierReadProgress& progress);
int EarlierReadPermille(const EarlierReadProgress& progress);

// Command IDM_COPY_LAST_FIGHT: the summary of the running fight, or of the
// last one kept when none runs; nothing before the first fight.
std::optional<std::u16string> LastFightSummary(const CFightRecorder& recorder);

} // namespace tallowick::ui
