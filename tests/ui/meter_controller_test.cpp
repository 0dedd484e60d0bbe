// The meter window's commands on a fake of its controls, for every toolkit at
// once: the run states and the focus between Start and Stop, what Stop ends
// and resets, the file choice, the two caption toggles, the opacity, and the
// window's menu commands. Each case is a list of steps; the expected state
// follows the last one.
#include "log_file_choice.h"
#include "meter_commands.h"
#include "meter_controller.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace tallowick;
using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

// The controls as plain fields, in the window's start-up state. Every call
// the commands make is recorded in order. A button disabled while it has
// the focus leaves the focus on no control, as the Win32 dialog does.
class CFakeControls final : public IMeterControls {
  public:
    void AppendLogLine(const CLogLineText&) override {}
    void RewriteDpsRow(int, std::u16string_view) override {}
    void RewriteTotalsRow(int, std::u16string_view) override {}
    void StartTimer(int id) override {
        Record("StartTimer", id);
        timers.insert(id);
    }
    void StopTimer(int id) override {
        Record("StopTimer", id);
        timers.erase(id);
    }
    void ReadPartyName(int, std::u16string& name) const override { name.clear(); }
    fs::path ReadLogPath() const override { return fs::path(logPath); }
    void ShowError(std::u16string_view, std::u16string_view) override {
        Record("ErrorBox");
        ++errorBoxes;
    }

    void EnableButton(int id, bool enable) override {
        Record(enable ? "Enable" : "Disable", id);
        enabled[id] = enable;
        if (!enable && focus == id)
            focus = 0;
    }
    bool ButtonHasFocus(int id) const override { return focus == id; }
    void FocusButton(int id) override {
        Record("Focus", id);
        focus = id;
    }
    std::u16string ButtonCaption(int id) const override { return captions.at(id); }
    void SetButtonCaption(int id, std::u16string_view caption) override {
        Record("Caption", id);
        captions[id] = caption;
    }
    void EnablePartyFields(bool enable) override {
        Record(enable ? "EnableParty" : "DisableParty");
        partyEnabled = enable;
    }
    void SetLogPath(std::u16string_view path) override {
        Record("SetLogPath");
        logPath = path;
    }
    int OpacityPosition() const override { return slider; }
    void SetAlpha(int value) override {
        Record("SetAlpha", value);
        alpha = value;
    }
    void SetTopmost(bool on) override {
        Record(on ? "Topmost" : "NotTopmost");
        topmost = on;
    }
    std::optional<std::u16string> RunLogFileDialog() override {
        Record("FileDialog");
        return dialogAnswer;
    }
    void ShowAboutBox() override {
        Record("AboutBox");
        ++aboutBoxes;
    }
    void OpenHistory() override { Record("OpenHistory"); }
    // Counted apart from the calls: every poll, Stop and file choice refreshes.
    void RefreshHistory() override { ++historyRefreshes; }
    void PutOnClipboard(std::u16string_view text) override {
        Record("Clipboard");
        clipboard = text;
    }

    void Record(const std::string& call, std::optional<int> value = std::nullopt) {
        calls.push_back(value ? call + " " + std::to_string(*value) : call);
    }

    std::vector<std::string> calls;
    std::set<int> timers;
    std::map<int, bool> enabled{{IDC_START, false}, {IDC_STOP, false}};
    int focus = IDC_FIND_FILE;
    std::map<int, std::u16string> captions{{IDC_TOPMOST, std::u16string(kTopmostOff)},
                                           {IDC_PARTY_LOCK, std::u16string(kPartyLockOff)}};
    bool partyEnabled = true;
    std::u16string logPath;
    int slider = kOpacityStart;
    int alpha = kInitialAlpha;
    bool topmost = false;
    std::optional<std::u16string> dialogAnswer;
    int aboutBoxes = 0;
    int errorBoxes = 0;
    int historyRefreshes = 0;
    std::u16string clipboard;
};

// A log that exists (one line) and one that does not.
enum class File { None, Log, Missing };
constexpr std::string_view kLogText = "2026.12.15 20:13:05 : hello\r\n";
constexpr auto kLogSize = static_cast<std::int64_t>(kLogText.size());

struct World {
    CFakeControls controls;
    CMeterController controller{controls};
    std::map<File, std::u16string> paths;
};

using Step = std::function<void(World&)>;

Step Choose(File file) {
    return [file](World& w) {
        w.controls.dialogAnswer = w.paths.at(file);
        w.controller.OnFindFile();
    };
}
Step Cancel() {
    return [](World& w) {
        w.controls.dialogAnswer.reset();
        w.controller.OnFindFile();
    };
}
// A click on Start, Stop or a toggle.
Step Press(int id) {
    return [id](World& w) {
        switch (id) {
        case IDC_START:
            w.controller.OnStart();
            break;
        case IDC_STOP:
            w.controller.OnStop();
            break;
        case IDC_TOPMOST:
            w.controller.OnTopmostToggle();
            break;
        case IDC_PARTY_LOCK:
            w.controller.OnPartyLockToggle();
            break;
        default:
            FAIL() << "no button " << id;
        }
    };
}
Step Tick(int timer) {
    return [timer](World& w) { w.controller.OnTimer(timer); };
}
// The player deals 1,234 damage: the tally grows and the player's clock runs.
Step Damage() {
    return [](World& w) {
        w.controller.Meter().ProcessLogLine(
            u"2026.12.15 20:13:05 : 고블린에게 1,234의 대미지를 줬습니다.\n");
    };
}
// Ten seconds later the player deals 766 more and the fight ends.
Step DamageThenExperience() {
    return [](World& w) {
        w.controller.Meter().ProcessLogLine(
            u"2026.12.15 20:13:15 : 고블린에게 766의 대미지를 줬습니다.\n");
        w.controller.Meter().ProcessLogLine(
            u"2026.12.15 20:13:15 : 1,200만큼의 경험치를 얻었습니다.\n");
    };
}
Step FocusOn(int id) {
    return [id](World& w) { w.controls.focus = id; };
}
Step SetCaption(int id, std::u16string caption) {
    return [id, caption](World& w) { w.controls.captions[id] = caption; };
}
// The slider moved to `position`: every toolkit hands each move on as one.
Step Slide(int position) {
    return [position](World& w) {
        w.controls.slider = position;
        w.controller.ApplyOpacity();
    };
}
// A system command; "Default" records that it went to the default handling.
Step SysCommand(unsigned id) {
    return [id](World& w) {
        if (!w.controller.OnSysCommand(id))
            w.controls.Record("Default");
    };
}

// The state after the last step. Each field's default is the start-up state.
struct Expected {
    File path = File::None;
    bool start = false; // Start enabled
    bool stop = false;  // Stop enabled
    std::set<int> timers;
    int focus = IDC_FIND_FILE; // 0: no control has it
    bool topmost = false;
    std::u16string_view topmostCaption = kTopmostOff;
    bool partyEnabled = true;
    std::u16string_view lockCaption = kPartyLockOff;
    int alpha = kInitialAlpha;
    int aboutBoxes = 0;
    int errorBoxes = 0;
    std::u16string_view clipboard;       // empty: nothing was put on it
    std::optional<int> historyRefreshes; // looked at when given
    std::int64_t total = 0;   // the player's total damage
    std::int64_t readPos = 0; // where the next poll goes on reading the log
    // What the last step asked of the controls, in order; looked at when given.
    std::vector<std::string> calls;
};

struct CommandCase {
    const char* name;
    std::vector<Step> steps;
    Expected expected;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<std::string> kStartCalls = {"StartTimer 1", "Enable 1009", "Disable 1018"};
const std::vector<std::string> kStopCalls = {"StopTimer 1", "StopTimer 2", "StopTimer 3",
                                             "StopTimer 4", "StopTimer 5", "StopTimer 6",
                                             "StopTimer 7", "Enable 1018", "Disable 1009"};

class MeterCommands : public ::testing::TestWithParam<CommandCase> {
  protected:
    static void SetUpTestSuite() {
        s_folder = new fs::path(fs::temp_directory_path() /
                                ("tallowick-commands-" + std::to_string(std::random_device{}())));
        fs::create_directories(*s_folder);
        std::ofstream(*s_folder / "Chat.log", std::ios::binary) << kLogText;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(*s_folder, ignored);
        delete s_folder;
        s_folder = nullptr;
    }
    static fs::path* s_folder;
};

fs::path* MeterCommands::s_folder = nullptr;

TEST_P(MeterCommands, StateAfterTheLastStep) {
    const CommandCase& c = GetParam();
    World w;
    w.paths = {{File::None, u""},
               {File::Log, (*s_folder / "Chat.log").u16string()},
               {File::Missing, (*s_folder / "Missing.log").u16string()}};
    for (const Step& step : c.steps) {
        w.controls.calls.clear();
        step(w);
    }

    const Expected& e = c.expected;
    const CFakeControls& f = w.controls;
    EXPECT_TRUE(f.logPath == w.paths.at(e.path)) << "log path field";
    EXPECT_EQ(f.enabled.at(IDC_START), e.start) << "Start";
    EXPECT_EQ(f.enabled.at(IDC_STOP), e.stop) << "Stop";
    EXPECT_EQ(f.timers, e.timers);
    EXPECT_EQ(f.focus, e.focus) << "focus";
    EXPECT_EQ(f.topmost, e.topmost) << "topmost";
    EXPECT_TRUE(f.captions.at(IDC_TOPMOST) == e.topmostCaption) << "always-on-top caption";
    EXPECT_EQ(f.partyEnabled, e.partyEnabled) << "party fields";
    EXPECT_TRUE(f.captions.at(IDC_PARTY_LOCK) == e.lockCaption) << "party lock caption";
    EXPECT_EQ(f.alpha, e.alpha);
    EXPECT_EQ(f.aboutBoxes, e.aboutBoxes);
    EXPECT_EQ(f.errorBoxes, e.errorBoxes);
    EXPECT_TRUE(f.clipboard == e.clipboard) << "clipboard";
    if (e.historyRefreshes) {
        EXPECT_EQ(f.historyRefreshes, *e.historyRefreshes) << "history refreshes";
    }
    EXPECT_EQ(w.controller.Meter().TotalDamage(0), e.total);
    EXPECT_EQ(w.controller.Meter().Reader().ReadPos(), e.readPos);
    if (!e.calls.empty()) {
        EXPECT_EQ(f.calls, e.calls);
    }
}

constexpr File Log = File::Log;
constexpr File Missing = File::Missing;

INSTANTIATE_TEST_SUITE_P(
    Steps, MeterCommands,
    ::testing::Values(
        // ---- Run states ----
        CommandCase{"idle_file_dialog_cancelled", {Cancel()}, {.calls = {"FileDialog"}}},
        CommandCase{
            "ready",
            {Choose(Log)},
            {.path = Log, .start = true, .calls = {"FileDialog", "SetLogPath", "Enable 1018"}}},
        CommandCase{
            "ready_another_file", {Choose(Missing), Choose(Log)}, {.path = Log, .start = true}},
        CommandCase{"ready_dialog_cancelled",
                    {Choose(Log), Cancel()},
                    {.path = Log, .start = true, .calls = {"FileDialog"}}},
        CommandCase{"running",
                    {Choose(Log), Press(IDC_START)},
                    {.path = Log, .stop = true, .timers = {1}, .calls = kStartCalls}},
        CommandCase{"running_start_reenabled_by_a_file",
                    {Choose(Log), Press(IDC_START), Choose(Log)},
                    {.path = Log, .start = true, .stop = true, .timers = {1}}},
        CommandCase{"running_cancelled_dialog_keeps_start_disabled",
                    {Choose(Log), Press(IDC_START), Cancel()},
                    {.path = Log, .stop = true, .timers = {1}}},
        CommandCase{"running_again_from_start_reenabled",
                    {Choose(Log), Press(IDC_START), Choose(Log), Press(IDC_START)},
                    {.path = Log, .stop = true, .timers = {1}, .calls = kStartCalls}},
        CommandCase{"ready_after_stop",
                    {Choose(Log), Press(IDC_START), Press(IDC_STOP)},
                    {.path = Log, .start = true, .calls = kStopCalls}},
        CommandCase{"ready_after_stop_from_start_reenabled",
                    {Choose(Log), Press(IDC_START), Choose(Log), Press(IDC_STOP)},
                    {.path = Log, .start = true}},
        CommandCase{"stalled",
                    {Choose(Missing), Press(IDC_START), Tick(TIMER_POLL)},
                    {.path = Missing, .stop = true, .errorBoxes = 1}},
        CommandCase{"stalled_start_reenabled_by_a_file",
                    {Choose(Missing), Press(IDC_START), Tick(TIMER_POLL), Choose(Missing)},
                    {.path = Missing, .start = true, .stop = true, .errorBoxes = 1}},
        CommandCase{"stalled_start_reenabled_before_the_failure",
                    {Choose(Missing), Press(IDC_START), Choose(Missing), Tick(TIMER_POLL)},
                    {.path = Missing, .start = true, .stop = true, .errorBoxes = 1}},
        CommandCase{
            "running_again_from_stalled",
            {Choose(Missing), Press(IDC_START), Tick(TIMER_POLL), Choose(Log), Press(IDC_START)},
            {.path = Log, .stop = true, .timers = {1}, .errorBoxes = 1}},
        CommandCase{"ready_after_stop_from_stalled",
                    {Choose(Missing), Press(IDC_START), Tick(TIMER_POLL), Press(IDC_STOP)},
                    {.path = Missing, .start = true, .errorBoxes = 1}},

        // ---- The focus: the button pressed hands it to the one it enables ----
        CommandCase{"start_hands_its_focus_to_stop",
                    {Choose(Log), FocusOn(IDC_START), Press(IDC_START)},
                    {.path = Log,
                     .stop = true,
                     .timers = {1},
                     .focus = IDC_STOP,
                     .calls = {"StartTimer 1", "Enable 1009", "Focus 1009", "Disable 1018"}}},
        CommandCase{"stop_hands_its_focus_to_start",
                    {Choose(Log), Press(IDC_START), FocusOn(IDC_STOP), Press(IDC_STOP)},
                    {.path = Log, .start = true, .focus = IDC_START}},
        CommandCase{
            "start_by_enter_in_a_field_leaves_the_focus_there",
            {Choose(Log), FocusOn(IDC_PARTY1), Press(IDC_START)},
            {.path = Log, .stop = true, .timers = {1}, .focus = IDC_PARTY1, .calls = kStartCalls}},

        // ---- The meter behind the commands ----
        CommandCase{"stop_ends_every_clock_and_resets_the_tally",
                    {Choose(Log), Press(IDC_START), Damage(), Press(IDC_STOP)},
                    {.path = Log, .start = true, .total = 0, .calls = kStopCalls}},
        CommandCase{"file_chosen_while_running_keeps_the_tally_and_clocks",
                    {Choose(Log), Press(IDC_START), Damage(), Choose(Log)},
                    {.path = Log, .start = true, .stop = true, .timers = {1, 2}, .total = 1234}},
        CommandCase{"poll_reads_the_chosen_file",
                    {Choose(Log), Press(IDC_START), Tick(TIMER_POLL)},
                    {.path = Log, .stop = true, .timers = {1}, .readPos = kLogSize}},
        CommandCase{"file_chosen_again_is_read_afresh",
                    {Choose(Log), Press(IDC_START), Tick(TIMER_POLL), Choose(Log)},
                    {.path = Log, .start = true, .stop = true, .timers = {1}, .readPos = 0}},

        // ---- The history window follows each poll and each end of a fight ----
        CommandCase{"history_refreshed_after_a_poll_stop_and_file_choice",
                    {Choose(Log), Press(IDC_START), Tick(TIMER_POLL), Press(IDC_STOP)},
                    {.path = Log, .start = true, .historyRefreshes = 3, .readPos = kLogSize}},
        CommandCase{"history_not_refreshed_by_a_clock",
                    {Damage(), Tick(TIMER_CLOCK_BASE)},
                    {.timers = {2}, .historyRefreshes = 0, .total = 1234}},

        // ---- The toggles decide by the whole caption ----
        CommandCase{
            "topmost_off_caption_turns_it_on",
            {Press(IDC_TOPMOST)},
            {.topmost = true, .topmostCaption = kTopmostOn, .calls = {"Topmost", "Caption 1015"}}},
        CommandCase{"topmost_pressed_twice",
                    {Press(IDC_TOPMOST), Press(IDC_TOPMOST)},
                    {.calls = {"NotTopmost", "Caption 1015"}}},
        CommandCase{
            "topmost_off_caption_with_a_space_acts_as_on",
            {Press(IDC_TOPMOST), SetCaption(IDC_TOPMOST, u"항상위 설정 "), Press(IDC_TOPMOST)},
            {}},
        CommandCase{"topmost_foreign_caption_acts_as_on",
                    {Press(IDC_TOPMOST), SetCaption(IDC_TOPMOST, u"Toggle"), Press(IDC_TOPMOST)},
                    {}},
        CommandCase{"topmost_empty_caption_while_off_stays_off",
                    {SetCaption(IDC_TOPMOST, u""), Press(IDC_TOPMOST)},
                    {.calls = {"NotTopmost", "Caption 1015"}}},
        CommandCase{"lock_off_caption_turns_it_on",
                    {Press(IDC_PARTY_LOCK)},
                    {.partyEnabled = false,
                     .lockCaption = kPartyLockOn,
                     .calls = {"Caption 1017", "DisableParty"}}},
        CommandCase{"lock_pressed_twice",
                    {Press(IDC_PARTY_LOCK), Press(IDC_PARTY_LOCK)},
                    {.calls = {"Caption 1017", "EnableParty"}}},
        CommandCase{"lock_off_caption_with_a_space_acts_as_on",
                    {Press(IDC_PARTY_LOCK), SetCaption(IDC_PARTY_LOCK, u"파티원 입력 완료 "),
                     Press(IDC_PARTY_LOCK)},
                    {}},
        CommandCase{
            "lock_foreign_caption_acts_as_on",
            {Press(IDC_PARTY_LOCK), SetCaption(IDC_PARTY_LOCK, u"Toggle"), Press(IDC_PARTY_LOCK)},
            {}},
        CommandCase{"lock_empty_caption_while_off_stays_off",
                    {SetCaption(IDC_PARTY_LOCK, u""), Press(IDC_PARTY_LOCK)},
                    {.calls = {"Caption 1017", "EnableParty"}}},
        CommandCase{"toggles_leave_the_run_state_alone",
                    {Choose(Log), Press(IDC_START), Press(IDC_PARTY_LOCK), Press(IDC_TOPMOST)},
                    {.path = Log,
                     .stop = true,
                     .timers = {1},
                     .topmost = true,
                     .topmostCaption = kTopmostOn,
                     .partyEnabled = false,
                     .lockCaption = kPartyLockOn}},

        // ---- Opacity: alpha = position * 255 / 100, truncated ----
        CommandCase{"opacity_40", {Slide(40)}, {.alpha = 102, .calls = {"SetAlpha 102"}}},
        CommandCase{"opacity_50", {Slide(50)}, {.alpha = 127}},
        CommandCase{"opacity_60", {Slide(60)}, {.alpha = 153}},
        CommandCase{"opacity_69_truncated", {Slide(69)}, {.alpha = 175}},
        CommandCase{"opacity_70_the_start_up_alpha", {Slide(70)}, {.alpha = 178}},
        CommandCase{"opacity_71_truncated", {Slide(71)}, {.alpha = 181}},
        CommandCase{"opacity_80", {Slide(80)}, {.alpha = 204}},
        CommandCase{"opacity_90", {Slide(90)}, {.alpha = 229}},
        CommandCase{"opacity_100_fully_opaque", {Slide(100)}, {.alpha = 255}},
        CommandCase{
            "opacity_away_and_back_to_70", {Slide(40), Slide(100), Slide(70)}, {.alpha = 178}},

        // ---- System commands: the id masked with 0xFFF0 ----
        CommandCase{"sys_0x0010_opens_about",
                    {SysCommand(0x0010)},
                    {.aboutBoxes = 1, .calls = {"AboutBox"}}},
        CommandCase{"sys_0x0013_low_bits_ignored", {SysCommand(0x0013)}, {.aboutBoxes = 1}},
        CommandCase{"sys_0x001F_low_bits_ignored", {SysCommand(0x001F)}, {.aboutBoxes = 1}},
        CommandCase{"sys_0x0000_default", {SysCommand(0x0000)}, {.calls = {"Default"}}},
        CommandCase{"sys_0x0020_opens_history",
                    {SysCommand(0x0020)},
                    {.historyRefreshes = 0, .calls = {"OpenHistory"}}},
        CommandCase{
            "sys_0x002F_low_bits_ignored", {SysCommand(0x002F)}, {.calls = {"OpenHistory"}}},
        CommandCase{"sys_0x0030_before_any_fight_leaves_the_clipboard", {SysCommand(0x0030)}, {}},
        CommandCase{"sys_0x0030_copies_the_running_fight",
                    {Damage(), SysCommand(0x0031)},
                    {.timers = {2},
                     .clipboard = u"전투 #1 고블린 0:01 | 나 1,234 100% DPS 1,234",
                     .total = 1234,
                     .calls = {"Clipboard"}}},
        CommandCase{"sys_0x0030_copies_the_fight_an_experience_line_ended",
                    {Damage(), DamageThenExperience(), SysCommand(0x0030)},
                    {.clipboard = u"전투 #1 고블린 0:10 | 나 2,000 100% DPS 200", .total = 2000}},
        CommandCase{
            "sys_0x0030_copies_the_fight_stop_ended",
            {Choose(Log), Press(IDC_START), Damage(), Press(IDC_STOP), SysCommand(0x0030)},
            {.path = Log, .start = true, .clipboard = u"전투 #1 고블린 0:01 | 나 1,234 100% DPS 1,234"}},
        CommandCase{"sys_0x0040_default", {SysCommand(0x0040)}, {.calls = {"Default"}}},
        CommandCase{"sys_close_default", {SysCommand(0xF060)}, {.calls = {"Default"}}},
        CommandCase{"sys_move_default", {SysCommand(0xF010)}, {.calls = {"Default"}}}),
    [](const ::testing::TestParamInfo<CommandCase>& testCase) {
        return std::string(testCase.param.name);
    });

// The menu holds the About item, then the history and the copy of the last
// fight; every item's id leaves the system's four low bits free, and
// choosing it is handled.
TEST(MeterMenu, HoldsAboutThenHistoryThenCopy) {
    const auto items = CMeterController::MenuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, IDM_ABOUTBOX);
    EXPECT_EQ(items[0].textResource, IDS_ABOUTBOX);
    EXPECT_TRUE(items[0].text == std::u16string_view(kIdsAboutBox));
    EXPECT_EQ(items[1].id, 0x0020u);
    EXPECT_TRUE(items[1].text == std::u16string_view(u"전투 기록(&H)..."));
    EXPECT_EQ(items[2].id, 0x0030u);
    EXPECT_TRUE(items[2].text == std::u16string_view(u"마지막 전투 복사(&C)"));
    CFakeControls controls;
    CMeterController controller(controls);
    for (const CMeterController::MenuItem& item : items) {
        EXPECT_EQ(item.id & ~CMeterController::kSysCommandMask, 0u) << item.id;
        EXPECT_TRUE(controller.OnSysCommand(item.id)) << item.id;
    }
}

struct MenuEntriesCase {
    const char* name;
    CMeterController::MenuPlace place;
    std::u16string aboutFromTable; // what the string table gives for IDS_ABOUTBOX
    std::vector<CMeterController::MenuEntry> entries;
};

class MeterMenuEntries : public ::testing::TestWithParam<MenuEntriesCase> {};

// One separator before the items when they follow the system's own; the
// About text from the string table, and no About item without one; the
// shortcuts' texts beside the history and the copy.
TEST_P(MeterMenuEntries, SeparatorTextsAndShortcuts) {
    const MenuEntriesCase& c = GetParam();
    std::vector<int> asked;
    const auto entries = CMeterController::MenuEntries(c.place, [&](int resource) {
        asked.push_back(resource);
        return c.aboutFromTable;
    });
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(asked, std::vector<int>{IDS_ABOUTBOX});
}

using Entry = CMeterController::MenuEntry;
using Place = CMeterController::MenuPlace;

INSTANTIATE_TEST_SUITE_P(
    Cases, MeterMenuEntries,
    ::testing::Values(
        MenuEntriesCase{"system_menu",
                        Place::AfterOtherItems,
                        u"Brindlecast 정보(&A)...",
                        {Entry{true, 0, u"", u""},
                         Entry{false, IDM_ABOUTBOX, u"Brindlecast 정보(&A)...", u""},
                         Entry{false, IDM_HISTORY, u"전투 기록(&H)...", u"Ctrl+H"},
                         Entry{false, IDM_COPY_LAST_FIGHT, u"마지막 전투 복사(&C)", u"Ctrl+Shift+C"}}},
        MenuEntriesCase{"system_menu_without_about_text",
                        Place::AfterOtherItems,
                        u"",
                        {Entry{true, 0, u"", u""},
                         Entry{false, IDM_HISTORY, u"전투 기록(&H)...", u"Ctrl+H"},
                         Entry{false, IDM_COPY_LAST_FIGHT, u"마지막 전투 복사(&C)", u"Ctrl+Shift+C"}}},
        MenuEntriesCase{"own_menu",
                        Place::OwnMenu,
                        u"정보",
                        {Entry{false, IDM_ABOUTBOX, u"정보", u""},
                         Entry{false, IDM_HISTORY, u"전투 기록(&H)...", u"Ctrl+H"},
                         Entry{false, IDM_COPY_LAST_FIGHT, u"마지막 전투 복사(&C)", u"Ctrl+Shift+C"}}}),
    [](const ::testing::TestParamInfo<MenuEntriesCase>& c) { return std::string(c.param.name); });

struct KeyCase {
    const char* name;
    char key;
    bool ctrl;
    bool shift;
    bool alt;
    std::optional<unsigned> command;
};

class MeterKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MeterKeys, CommandForKey) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(CMeterController::CommandForKey(c.key, c.ctrl, c.shift, c.alt), c.command);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeterKeys,
    ::testing::Values(KeyCase{"ctrl_h_history", 'H', true, false, false, IDM_HISTORY},
                      KeyCase{"ctrl_shift_c_copy_last", 'C', true, true, false, IDM_COPY_LAST_FIGHT},
                      KeyCase{"ctrl_c_left_to_the_field", 'C', true, false, false, std::nullopt},
                      KeyCase{"ctrl_shift_h_none", 'H', true, true, false, std::nullopt},
                      KeyCase{"h_alone_none", 'H', false, false, false, std::nullopt},
                      KeyCase{"shift_c_none", 'C', false, true, false, std::nullopt},
                      KeyCase{"ctrl_alt_h_none", 'H', true, false, true, std::nullopt},
                      KeyCase{"ctrl_a_none", 'A', true, false, false, std::nullopt}),
    [](const ::testing::TestParamInfo<KeyCase>& c) { return std::string(c.param.name); });

struct FilterCase {
    const char* name;
    std::u16string_view filter;
    std::vector<FileFilterEntry> entries;
};

class LogFileFilterEntries : public ::testing::TestWithParam<FilterCase> {};

// The open-file dialog's filter notation, read once for every toolkit:
// descriptions as written, patterns without their blanks.
TEST_P(LogFileFilterEntries, DescriptionsAndPatterns) {
    EXPECT_EQ(FileFilterEntries(GetParam().filter), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogFileFilterEntries,
    ::testing::Values(
        FilterCase{"the_window_s",
                   kLogFileFilter,
                   {{u"Log Files(*.LOG, *.txt) ", {u"*.LOG", u"*.TXT"}},
                    {u" All Files(*.*)", {u"*.*"}}}},
        FilterCase{"without_the_end_mark", u"Text|*.txt", {{u"Text", {u"*.txt"}}}},
        FilterCase{"a_description_without_patterns_is_left_out", u"A|*.a|B||", {{u"A", {u"*.a"}}}},
        FilterCase{"empty", u"||", {}}),
    [](const ::testing::TestParamInfo<FilterCase>& c) { return std::string(c.param.name); });

} // namespace
