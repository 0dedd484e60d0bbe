#include "meter_controller.h"

#include "fight_history.h"
#include "meter_commands.h"
#include "resource_ids.h"

namespace tallowick::ui {

namespace {

// Ctrl+H opens the history and Ctrl+Shift+C copies the last fight whichever
// control has the focus; Ctrl+C alone stays a field's own copy.
constexpr CMeterController::MenuItem kMenuItems[] = {
    {IDM_ABOUTBOX, IDS_ABOUTBOX, kIdsAboutBox, &CMeterController::OnAbout},
    {IDM_HISTORY, 0, kMenuHistory, &CMeterController::OnHistory, {'H', false, u"Ctrl+H"}},
    {IDM_COPY_LAST_FIGHT, 0, kMenuCopyLastFight, &CMeterController::OnCopyLastFight,
     {'C', true, u"Ctrl+Shift+C"}},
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
        entries.push_back({false, item.id, std::move(text), std::u16string(item.shortcut.text)});
    }
    return entries;
}

std::optional<unsigned> CMeterController::CommandForKey(char key, bool ctrl, bool shift, bool alt) {
    if (!ctrl || alt)
        return std::nullopt;
    for (const MenuItem& item : MenuItems())
        if (item.shortcut.key != 0 && item.shortcut.key == key && item.shortcut.shift == shift)
            return item.id;
    return std::nullopt;
}

CMeterController::CMeterController(IMeterControls& controls)
    : m_controls(controls), m_meter(controls) {
    m_meter.SetMaxLinesPerPoll(kMaxLinesPerPoll);
}

void CMeterController::OnTimer(int nIDEvent) {
    m_meter.OnTimer(nIDEvent);
    // Only a poll counts lines; the clocks tick in the window's time, which
    // the fights do not use.
    if (nIDEvent == TIMER_POLL)
        m_controls.RefreshHistory();
}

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
    m_controls.StartTimer(TIMER_POLL);
    HandOverRunButton(IDC_START, IDC_STOP);
}

void CMeterController::OnStop() {
    for (int id = TIMER_POLL; id < TIMER_CLOCK_BASE + kSlotCount; ++id)
        m_controls.StopTimer(id);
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
