#include "meter_controller.h"

#include "fight_history.h"
#include "meter_commands.h"
#include "readout_rows.h"
#include "resource_ids.h"

#include <algorithm>

namespace tallowick::ui {

namespace {

// Ctrl+H opens the history and Ctrl+Shift+C copies the last fight whichever
// control has the focus; Ctrl+C alone stays a field's own copy.
constexpr CMeterController::MenuItem kMenuItems[] = {
    {IDM_ABOUTBOX, IDS_ABOUTBOX, kIdsAboutBox, &CMeterController::OnAbout},
    {IDM_HISTORY, 0, kMenuHistory, &CMeterController::OnHistory, {'H', false}},
    {IDM_COPY_LAST_FIGHT, 0, kMenuCopyLastFight, &CMeterController::OnCopyLastFight,
     {'C', true}},
};

} // namespace

std::span<const CMeterController::MenuItem> CMeterController::MenuItems() {
    return kMenuItems;
}

std::vector<CMeterController::MenuEntry> CMeterController::MenuEntries(
    MenuPlace place, const std::function<std::u16string(int resource)>& loadString) {
    std::vector<MenuEntry> entries;
    for (const MenuItem& item : MenuItems()) {
        std::u16string text =
            item.textResource != 0 ? loadString(item.textResource) : std::u16string(item.text);
        if (text.empty())
            continue;
        if (entries.empty() && place == MenuPlace::AfterOtherItems)
            entries.push_back({true, 0, {}, {}});
        entries.push_back({false, item.id, std::move(text), item.shortcut.Text()});
    }
    return entries;
}

void CMeterController::AppendMenuItems(
    MenuPlace place, const std::function<std::u16string(int resource)>& loadString) {
    for (const MenuEntry& entry : MenuEntries(place, loadString)) {
        if (entry.separator)
            m_controls.AddMenuSeparator();
        else
            m_controls.AddMenuItem(entry.id, entry.text, entry.shortcut);
    }
}

std::optional<unsigned> CMeterController::CommandForKey(char key, bool ctrl, bool shift, bool alt) {
    for (const MenuItem& item : MenuItems())
        if (item.shortcut.Matches(key, ctrl, shift, alt))
            return item.id;
    return std::nullopt;
}

CMeterController::CMeterController(IMeterControls& controls)
    : m_controls(controls), m_meter(*this) {
    m_meter.SetMaxLinesPerPoll(kMaxLinesPerPoll);
}

std::u16string_view CMeterController::EventLogRow(std::u16string_view line) {
    if (!line.empty() && line.back() == u'\n')
        line.remove_suffix(1);
    return line;
}

// In the order the window has always started up in: the window's alpha, then
// the slider that sets it (at the position that gives that alpha), then the
// readout rows, each appended to its empty list. The event log stays empty.
void CMeterController::OnInitDialog() {
    m_controls.SetAlpha(kInitialAlpha);
    m_controls.SetUpOpacitySlider(kOpacityScale);
    const auto& dps = rows::InitialDpsRows();
    for (std::size_t row = 0; row < dps.size(); ++row) {
        m_dpsShown[row] = dps[row];
        m_controls.AddReadoutRow(Readout::Dps, dps[row]);
    }
    const auto& totals = rows::InitialTotalsRows();
    for (std::size_t row = 0; row < totals.size(); ++row) {
        m_totalsShown[row] = totals[row];
        m_controls.AddReadoutRow(Readout::Totals, totals[row]);
    }
}

void CMeterController::OnWindowDestroyed() {
    m_timerOn.fill(false);
    m_beat = false;
}

// ---- Timers ----

void CMeterController::OnBeat() {
    const auto due = m_timerOn;
    for (int id = 1; id <= kTimerCount; ++id) {
        const auto index = static_cast<std::size_t>(id - 1);
        if (due[index] && m_timerOn[index])
            OnTimer(id);
    }
}

void CMeterController::OnTimer(int nIDEvent) {
    m_meter.OnTimer(nIDEvent);
    // Only a poll counts lines; the clocks tick in the window's time, which
    // the fights do not use.
    if (nIDEvent == TIMER_POLL)
        m_controls.RefreshHistory();
}

bool CMeterController::IsTimerRunning(int id) const {
    return id >= 1 && id <= kTimerCount && m_timerOn[static_cast<std::size_t>(id - 1)];
}

// A timer that runs goes on running on the beat: it is never doubled.
void CMeterController::StartTimer(int id) {
    if (id < 1 || id > kTimerCount)
        return;
    m_timerOn[static_cast<std::size_t>(id - 1)] = true;
    if (!m_beat) {
        m_beat = true;
        m_controls.RunBeat(true);
    }
}

// No wakeups while nothing runs.
void CMeterController::StopTimer(int id) {
    if (id < 1 || id > kTimerCount)
        return;
    m_timerOn[static_cast<std::size_t>(id - 1)] = false;
    if (m_beat && std::find(m_timerOn.begin(), m_timerOn.end(), true) == m_timerOn.end()) {
        m_beat = false;
        m_controls.RunBeat(false);
    }
}

// ---- The lists ----

void CMeterController::BeginLogLines() {
    m_bLogBatch = true;
    m_batchText.clear();
    m_batchEnds.clear();
}

// The line's text is valid only during this call: within a poll it is kept
// until the poll ends, when the event log takes all of the poll's rows at once.
void CMeterController::AppendLogLine(const CLogLineText& line) {
    const std::u16string_view row = EventLogRow(line.Text());
    if (!m_bLogBatch) {
        m_controls.AppendLogRows(std::span<const std::u16string_view>(&row, 1));
        return;
    }
    m_batchText.append(row);
    m_batchEnds.push_back(m_batchText.size());
}

void CMeterController::EndLogLines() {
    m_bLogBatch = false;
    if (m_batchEnds.empty())
        return;
    m_batchRows.clear();
    std::size_t begin = 0;
    for (const std::size_t end : m_batchEnds) {
        m_batchRows.emplace_back(m_batchText.data() + begin, end - begin);
        begin = end;
    }
    m_controls.AppendLogRows(m_batchRows);
    m_batchEnds.clear();
}

template <std::size_t N>
void CMeterController::RewriteReadout(Readout list, std::array<std::u16string, N>& shown,
                                      int row, std::u16string_view text) {
    if (row < 0 || static_cast<std::size_t>(row) >= N)
        return;
    std::u16string& current = shown[static_cast<std::size_t>(row)];
    if (current == text)
        return;
    current = text;
    m_controls.RewriteReadoutRow(list, row, text);
}

void CMeterController::RewriteDpsRow(int row, std::u16string_view text) {
    RewriteReadout(Readout::Dps, m_dpsShown, row, text);
}

void CMeterController::RewriteTotalsRow(int row, std::u16string_view text) {
    RewriteReadout(Readout::Totals, m_totalsShown, row, text);
}

// A member the window has no field for has no name.
void CMeterController::ReadPartyName(int member, std::u16string& name) const {
    if (member < 1 || member > kPartySize) {
        name.clear();
        return;
    }
    m_controls.ReadPartyName(member, name);
}

std::filesystem::path CMeterController::ReadLogPath() const { return m_controls.ReadLogPath(); }

void CMeterController::ShowError(std::u16string_view text, std::u16string_view caption) {
    m_controls.ShowError(text, caption);
}

bool CMeterController::WatchLogFile(const std::filesystem::path& path) {
    return m_controls.WatchLogFile(path);
}

void CMeterController::StopWatchingLogFile() { m_controls.StopWatchingLogFile(); }

void CMeterController::OnLogFileChanged() { m_meter.NoteLogFileChanged(); }

// ---- Commands ----

void CMeterController::OnFindFile() {
    const std::optional<std::u16string> path = m_controls.RunLogFileDialog();
    if (!path)
        return;
    m_controls.SetLogPath(*path);
    m_controls.EnableButton(IDC_START, true);
    m_meter.StartNewLogFile();
    m_controls.RefreshHistory(); // another file ends the running fight
}

void CMeterController::OnStart() {
    StartTimer(TIMER_POLL);
    HandOverRunButton(IDC_START, IDC_STOP);
}

void CMeterController::OnStop() {
    for (int id = TIMER_POLL; id < TIMER_CLOCK_BASE + kSlotCount; ++id)
        StopTimer(id);
    m_meter.ResetMeter();
    HandOverRunButton(IDC_STOP, IDC_START);
    m_controls.RefreshHistory(); // Stop ends the running fight
}

// The button pressed disables itself. The other one is enabled first and
// takes the focus, if the pressed one had it: a disabled control cannot keep
// the focus, and the keyboard would otherwise be left on no control at all
// (Win32) or on the next tab stop, a party name field (Qt).
void CMeterController::HandOverRunButton(int disable, int enable) {
    m_controls.EnableButton(enable, true);
    if (m_controls.ButtonHasFocus(disable))
        m_controls.FocusButton(enable);
    m_controls.EnableButton(disable, false);
}

void CMeterController::OnTopmostToggle() {
    const bool setTopmost = m_controls.ButtonCaption(IDC_TOPMOST) == kTopmostOff;
    m_controls.SetTopmost(setTopmost);
    m_controls.SetButtonCaption(IDC_TOPMOST, setTopmost ? kTopmostOn : kTopmostOff);
}

void CMeterController::OnPartyLockToggle() {
    const bool lock = m_controls.ButtonCaption(IDC_PARTY_LOCK) == kPartyLockOff;
    m_controls.SetButtonCaption(IDC_PARTY_LOCK, lock ? kPartyLockOn : kPartyLockOff);
    m_controls.EnablePartyFields(!lock);
}

void CMeterController::ApplyOpacity() {
    m_controls.SetAlpha(OpacityAlpha(m_controls.OpacityPosition()));
}

bool CMeterController::OnSysCommand(unsigned nID) {
    const unsigned command = nID & kSysCommandMask;
    for (const MenuItem& item : MenuItems()) {
        if (item.id == command) {
            (this->*item.command)();
            return true;
        }
    }
    return false;
}

void CMeterController::OnAbout() {
    m_controls.ShowAboutBox();
}

void CMeterController::OnHistory() {
    m_controls.OpenHistory();
}

void CMeterController::OnCopyLastFight() {
    if (const std::optional<std::u16string> summary = LastFightSummary(m_meter.Fights()))
        m_controls.PutOnClipboard(*summary);
}

} // namespace tallowick::ui
