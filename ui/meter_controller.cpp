#include "meter_controller.h"

#include "fight_history.h"
#include "meter_commands.h"
#include "readout_rows.h"
#include "resource_ids.h"

#include "utf_conversion.h"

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
    {IDM_REMEMBER, 0, kMenuRemember, &CMeterController::OnRememberToggle, {}, true},
};

constexpr std::u16string_view kSettingsCaption = u"설정 기억";

// How much of a window's top edge must lie on a screen for the player to
// take it by its title bar.
constexpr int kTitleBarHeight = 20;
constexpr int kReachableWidth = 48;
constexpr int kReachableHeight = 8;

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
        entries.push_back({false, item.id, std::move(text), item.shortcut.Text(), item.checkable});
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
        if (entry.checkable)
            m_controls.CheckMenuItem(entry.id, IsChecked(entry.id));
    }
}

std::optional<unsigned> CMeterController::CommandForKey(char key, bool ctrl, bool shift, bool alt) {
    for (const MenuItem& item : MenuItems())
        if (item.shortcut.Matches(key, ctrl, shift, alt))
            return item.id;
    return std::nullopt;
}

CMeterController::CMeterController(IMeterControls& controls, IMeterSettings* settings)
    : m_controls(controls), m_settings(settings), m_meter(*this) {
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
    RestoreSettings();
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
    if (m_saveBeats > 0 && --m_saveBeats == 0) {
        SaveSettings(false);
        UpdateBeat();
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

void CMeterController::StopTimer(int id) {
    if (id < 1 || id > kTimerCount)
        return;
    m_timerOn[static_cast<std::size_t>(id - 1)] = false;
    UpdateBeat();
}

// No wakeups while no timer runs and no save is due.
void CMeterController::UpdateBeat() {
    const bool wanted =
        m_saveBeats > 0 || std::find(m_timerOn.begin(), m_timerOn.end(), true) != m_timerOn.end();
    if (wanted != m_beat) {
        m_beat = wanted;
        m_controls.RunBeat(wanted);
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
    m_logPathText = *path;
    m_controls.SetLogPath(*path);
    m_controls.EnableButton(IDC_START, true);
    m_meter.StartNewLogFile();
    m_controls.RefreshHistory(); // another file ends the running fight
    OnSettingChanged();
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
    OnSettingChanged();
}

void CMeterController::OnPartyLockToggle() {
    const bool lock = m_controls.ButtonCaption(IDC_PARTY_LOCK) == kPartyLockOff;
    m_controls.SetButtonCaption(IDC_PARTY_LOCK, lock ? kPartyLockOn : kPartyLockOff);
    m_controls.EnablePartyFields(!lock);
    OnSettingChanged();
}

void CMeterController::ApplyOpacity() {
    m_controls.SetAlpha(OpacityAlpha(m_controls.OpacityPosition()));
    OnSettingChanged();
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
    OnSettingChanged();
}

void CMeterController::OnCopyLastFight() {
    if (const std::optional<std::u16string> summary = LastFightSummary(m_meter.Fights()))
        m_controls.PutOnClipboard(*summary);
}

// ---- Remembering the settings ----

bool CMeterController::IsChecked(unsigned id) const { return id == IDM_REMEMBER && m_remember; }

bool CMeterController::IsReachable(const ScreenRect& frame, const std::vector<ScreenRect>& workAreas) {
    const ScreenRect titleBar{frame.left, frame.top, frame.right, frame.top + kTitleBarHeight};
    const int needWidth = std::min(kReachableWidth, std::max(frame.Width(), 1));
    return std::any_of(workAreas.begin(), workAreas.end(), [&](const ScreenRect& area) {
        const int width = std::min(titleBar.right, area.right) - std::max(titleBar.left, area.left);
        const int height = std::min(titleBar.bottom, area.bottom) - std::max(titleBar.top, area.top);
        return width >= needWidth && height >= kReachableHeight;
    });
}

// A file there at start means the player chose to remember. What it holds
// is used value by value; the file itself is left as it is until something
// changes.
void CMeterController::RestoreSettings() {
    if (m_settings == nullptr)
        return;
    const IMeterSettings::ReadResult file = m_settings->Read(kSettingsFileMaxBytes);
    if (!file.exists)
        return;
    m_remember = true;
    m_controls.CheckMenuItem(IDM_REMEMBER, true);
    const std::u16string where = m_settings->Location();
    if (!file.error.empty()) {
        ApplySettings({});
        ShowSettingsMessage(u"설정 파일을 읽지 못해 기본값으로 시작합니다.\n파일: " + where +
                            u"\n이유: " + FromUtf8(file.error));
        return;
    }
    if (file.bytes.size() > kSettingsFileMaxBytes) {
        ApplySettings({});
        ShowSettingsMessage(u"설정 파일이 너무 커서(1 MB 초과) 읽지 않고 기본값으로 시작합니다.\n파일: " +
                            where + u"\n설정을 바꾸면 파일을 새로 씁니다.");
        return;
    }
    ParsedSettings parsed = ParseSettingsFile(file.bytes);
    m_unknownSettings = std::move(parsed.unknown);
    ApplySettings(parsed.values);
    if (!parsed.unreadable.empty()) {
        std::u16string names;
        for (const std::string& name : parsed.unreadable)
            names += (names.empty() ? u"" : u", ") + FromUtf8(name);
        ShowSettingsMessage(u"설정 파일에서 읽지 못한 값은 기본값으로 두었습니다: " + names +
                            u"\n파일: " + where + u"\n설정을 바꾸면 파일을 새로 씁니다.");
    }
}

// As the player would set them, from the window's start-up state: the log
// chosen (never followed until Start), the names typed, then the toggles.
void CMeterController::ApplySettings(MeterSettings values) {
    m_restoring = true;
    if (!values.logPath.empty()) {
        m_logPathText = values.logPath;
        m_controls.SetLogPath(values.logPath);
        m_controls.EnableButton(IDC_START, true);
        m_meter.StartNewLogFile();
    }
    for (std::size_t i = 0; i < values.partyNames.size(); ++i)
        m_controls.SetPartyName(static_cast<int>(i) + 1, values.partyNames[i]);
    if (values.partyLocked)
        OnPartyLockToggle();
    if (values.topmost)
        OnTopmostToggle();
    m_controls.SetOpacityPosition(values.opacity);
    ApplyOpacity();
    const std::vector<ScreenRect> screens = m_controls.ScreenWorkAreas();
    if (values.meterCorner) {
        const std::optional<ScreenRect> frame = m_controls.WindowFrame();
        const int width = frame ? frame->Width() : 0;
        const int height = frame ? frame->Height() : 0;
        const ScreenPoint corner = *values.meterCorner;
        if (IsReachable({corner.x, corner.y, corner.x + width, corner.y + height}, screens))
            m_controls.MoveWindowTo(corner);
        else
            values.meterCorner.reset(); // where the window opens by itself
    }
    if (values.history.frame && !IsReachable(*values.history.frame, screens))
        values.history.frame.reset(); // beside the meter, as it opens the first time
    m_controls.RestoreHistoryLayout(values.history);
    if (values.history.open)
        m_controls.OpenHistory();
    // The file holds what the window shows now: only a change writes it.
    m_saved = CollectSettings();
    m_restoring = false;
}

MeterSettings CMeterController::CollectSettings() const {
    MeterSettings values;
    values.logPath = m_logPathText;
    for (std::size_t i = 0; i < values.partyNames.size(); ++i)
        m_controls.ReadPartyName(static_cast<int>(i) + 1, values.partyNames[i]);
    values.partyLocked = m_controls.ButtonCaption(IDC_PARTY_LOCK) != kPartyLockOff;
    values.opacity = m_controls.OpacityPosition();
    values.topmost = m_controls.ButtonCaption(IDC_TOPMOST) != kTopmostOff;
    if (const std::optional<ScreenRect> frame = m_controls.WindowFrame())
        values.meterCorner = ScreenPoint{frame->left, frame->top};
    else if (m_saved)
        values.meterCorner = m_saved->meterCorner;
    if (const std::optional<HistoryLayout> history = m_controls.ReadHistoryLayout())
        values.history = *history;
    else if (m_saved)
        values.history = m_saved->history;
    return values;
}

void CMeterController::OnSettingChanged() {
    if (!m_remember || m_restoring || m_saveBeats > 0)
        return;
    m_saveBeats = kSaveDelayBeats;
    UpdateBeat();
}

void CMeterController::SaveSettings(bool always) {
    if (m_settings == nullptr || !m_remember)
        return;
    MeterSettings values = CollectSettings();
    if (!always && m_saved == values)
        return;
    const std::string reason = m_settings->Write(FormatSettingsFile(values, m_unknownSettings));
    if (reason.empty()) {
        m_saved = std::move(values);
        m_saveFailShown = false;
        return;
    }
    // Said once until a save works again; the next change tries again.
    if (!m_saveFailShown) {
        m_saveFailShown = true;
        ShowSettingsMessage(u"설정을 저장하지 못했습니다.\n파일: " + m_settings->Location() +
                            u"\n이유: " + FromUtf8(reason) +
                            u"\n미터는 그대로 동작하며, 설정이 바뀌면 다시 저장합니다.");
    }
}

void CMeterController::OnRememberToggle() {
    if (m_settings == nullptr)
        return;
    if (!m_remember) {
        m_remember = true;
        m_controls.CheckMenuItem(IDM_REMEMBER, true);
        SaveSettings(true);
        return;
    }
    m_remember = false;
    m_saveBeats = 0;
    UpdateBeat();
    m_saveFailShown = false;
    m_saved.reset();
    m_unknownSettings.clear();
    m_controls.CheckMenuItem(IDM_REMEMBER, false);
    const std::string reason = m_settings->Remove();
    if (reason.empty())
        ShowSettingsMessage(u"설정 기억을 껐습니다. 설정 파일을 지웠습니다:\n" + m_settings->Location());
    else
        ShowSettingsMessage(u"설정 기억을 껐지만 설정 파일을 지우지 못했습니다.\n파일: " +
                            m_settings->Location() + u"\n이유: " + FromUtf8(reason) +
                            u"\n파일이 남아 있으면 다음 실행 때 다시 켜집니다.");
}

void CMeterController::OnWindowShown() {
    if (!m_saved)
        return;
    if (const std::optional<ScreenRect> frame = m_controls.WindowFrame())
        m_saved->meterCorner = ScreenPoint{frame->left, frame->top};
}

void CMeterController::OnClosing() {
    m_saveBeats = 0;
    UpdateBeat();
    if (m_remember)
        SaveSettings(false);
}

void CMeterController::ShowSettingsMessage(std::u16string_view text) {
    m_controls.ShowError(text, kSettingsCaption);
}

} // namespace tallowick::ui
