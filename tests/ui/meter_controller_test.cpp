// The meter window's behaviour on a fake of its controls, for every toolkit
// at once: its start-up, the run states and the focus between Start and
// Stop, what Stop ends and resets, the file choice, the two caption toggles,
// the opacity, the window's menu commands, the timers on their beat, the
// event log's rows and the readout rows' rewrites. Each case is a list of
// steps; the expected state follows the last one.
#include "log_file_choice.h"
#include "meter_commands.h"
#include "meter_controller.h"
#include "readout_rows.h"
#include "resource_ids.h"
#include "text_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <span>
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
    // Only field 1 holds a name, so a test can tell a field that was read from one that was not.
    // The output string is overwritten for the other members too, which clears whatever the caller
    // left in it. The member is recorded before the answer, so PartyNameFields can check which
    // fields were asked, even those that read as empty.
    void ReadPartyName(int member, std::u16string& name) const override {
        partyFieldsRead.push_back(member);
        name = member == 1 ? partyName : u"";
    }
    // This reads back the field that SetLogPath fills, so the tests hand the meter a log only by
    // way of dialogAnswer and OnFindFile, never by setting a path in the controller directly.
    fs::path ReadLogPath() const override { return fs::path(logPath); }
    // Both texts are dropped: the cases count the boxes and see their place among the calls, but
    // they do not check the wording.
    void ShowError(std::u16string_view, std::u16string_view) override {
        Record("ErrorBox");
        ++errorBoxes;
    }
    // The call is recorded with the number of rows it brought, so "LogRows 2" differs from two
    // calls of "LogRows 1". The views are copied into owned strings because the tests look at the
    // rows after this call has returned.
    void AppendLogRows(std::span<const std::u16string_view> rows) override {
        Record("LogRows", static_cast<int>(rows.size()));
        logRows.insert(logRows.end(), rows.begin(), rows.end());
    }
    void AddReadoutRow(Readout list, std::u16string_view text) override {
        Record(list == Readout::Dps ? "AddDpsRow" : "AddTotalsRow");
        Readouts(list).emplace_back(text);
    }
    // The index must belong to a row that AddReadoutRow has already added. With at(), a rewrite of
    // a row that was never added throws and fails the test instead of growing the list.
    void RewriteReadoutRow(Readout list, int row, std::u16string_view text) override {
        Record(list == Readout::Dps ? "DpsRow" : "TotalsRow", row);
        Readouts(list).at(static_cast<std::size_t>(row)) = text;
    }
    // No real timer runs here. The fake only notes whether the beat is on, and the tests play each
    // tick themselves by calling OnBeat.
    void RunBeat(bool run) override {
        Record(run ? "BeatOn" : "BeatOff");
        beat = run;
    }
    std::vector<std::u16string>& Readouts(Readout list) {
        return list == Readout::Dps ? dpsRows : totalsRows;
    }

    // Losing the focus on disable makes the order of the controller's calls visible. When Start is
    // pressed with the focus on it, the sequence is "Enable 1009", "Focus 1009", "Disable 1018".
    // If Start were disabled first, focus would drop to 0 and ButtonHasFocus could no longer tell
    // that Start had it.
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
    // Only the two toggles have captions in the map. Asking for another button's caption throws,
    // which ends the test as a failure.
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
    // The thumb is placed at the scale's start as part of the set-up, so OpacityPosition agrees
    // with the alpha of a started window before any step moves the slider.
    void SetUpOpacitySlider(const SliderScale& scale) override {
        Record("Slider");
        sliderScale = scale;
        slider = scale.start;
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
    // The answer is set beforehand by a step. An empty optional stands for a cancelled dialog,
    // which differs from an answer that holds an empty path.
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
    void AddMenuSeparator() override { menu.emplace_back(u"-"); }
    // The id is squeezed into one character as '0' + id / 16, so 0x0010 gives "1" and 0x0030 gives
    // "3". This stays a digit only while id / 16 is at most 9, so a larger command id would need
    // another notation in the expected menus.
    void AddMenuItem(unsigned id, std::u16string_view text, std::u16string_view shortcut) override {
        menu.push_back(std::u16string(text) + u"|" + std::u16string(shortcut) + u"|" +
                       std::u16string(1, static_cast<char16_t>(u'0' + id / 16)));
    }

    // A call with a value becomes "Enable 1009" and one without stays "FileDialog". The expected
    // lists in the cases are compared with these strings exactly, so a changed name or spacing
    // here has to be changed there too.
    void Record(const std::string& call, std::optional<int> value = std::nullopt) {
        calls.push_back(value ? call + " " + std::to_string(*value) : call);
    }

    std::vector<std::string> calls;
    bool beat = false;
    std::u16string partyName; // party field 1; the others stay empty
    // Mutable because ReadPartyName is const in the interface yet has to leave a trace of each
    // request.
    mutable std::vector<int> partyFieldsRead;
    // The menu's entries: "-" for a separator, else "text|shortcut|id / 16".
    std::vector<std::u16string> menu;
    std::vector<std::u16string> logRows;
    std::vector<std::u16string> dpsRows;
    std::vector<std::u16string> totalsRows;
    SliderScale sliderScale;
    // Both buttons start disabled because no log has been chosen yet. Having both keys present
    // from the start also lets the checks use at() for a case that never touches the buttons.
    std::map<int, bool> enabled{{IDC_START, false}, {IDC_STOP, false}};
    int focus = IDC_FIND_FILE;
    std::map<int, std::u16string> captions{{IDC_TOPMOST, std::u16string(kTopmostOff)},
                                           {IDC_PARTY_LOCK, std::u16string(kPartyLockOff)}};
    bool partyEnabled = true;
    std::u16string logPath;
    // This and the alpha below describe one state: position 70 gives 70 * 255 / 100 = 178.5,
    // truncated to 178. The start-up test checks that the two agree.
    int slider = kOpacityStart;
    int alpha = kInitialAlpha;
    bool topmost = false;
    std::optional<std::u16string> dialogAnswer;
    int aboutBoxes = 0;
    int errorBoxes = 0;
    int historyRefreshes = 0;
    std::u16string clipboard;
};

// A log that exists (one line) and one that does not; logs whose last line
// (the one a first poll counts) is the player's damage or an experience line.
enum class File { None, Log, Missing, DamageLast, ExperienceLast };
// The line is plain ASCII, so its bytes are the same in UTF-8 and in code page 949. That is why it
// can be written without Cp949 and why kLogSize can be taken straight from it: 27 characters plus
// the carriage return and line feed make 29 bytes.
constexpr std::string_view kLogText = "2026.12.15 20:13:05 : hello\r\n";
// As the last line of a log it is counted by the first poll: the total becomes 1234 and clock 2
// starts in the middle of that beat. The clock does not tick until the next beat, so DPS row 0
// first stays at 0.0 seconds. One beat later it shows 0.1 seconds, and row 1 shows 1234 / 0.1 =
// 12340.000.
constexpr std::string_view kDamageLast = "2026.12.15 20:13:05 : 고블린에게 1,234의 대미지를 줬습니다.\r\n";
// With a fight already running, the first poll finds this line and ends the fight. Clock 2 is
// stopped by timer 1 within the same beat and must not tick after that, so DPS row 0 still reads
// 0.0 seconds while the total stays 1234.
constexpr std::string_view kExperienceLast = "2026.12.15 20:13:05 : 1,200만큼의 경험치를 얻었습니다.\r\n";

// Text as the game writes it, in code page 949.
std::string Cp949(std::string_view utf8) {
    // Expected read positions count bytes in the file, so they are taken from this result and not
    // from the UTF-8 literal. A Hangul syllable takes two bytes in code page 949 but three in
    // UTF-8, and the two sizes differ for every line with Korean text.
    CTextEncoder encoder;
    std::string bytes;
    encoder.Encode(utf8, bytes);
    return bytes;
}
// The read position after a poll that has gone through the whole of Chat.log. Choosing a file
// again puts the position back to 0, even when it is the same file.
constexpr auto kLogSize = static_cast<std::int64_t>(kLogText.size());

// The window as it has started up.
struct World {
    // Start-up itself makes 20 calls: the alpha, the slider, 12 DPS rows and 6 totals rows. They
    // are cleared so that they are not mistaken for calls made by a step; MeterStartUp checks them
    // on their own.
    World() {
        controller.OnInitDialog();
        controls.calls.clear();
    }
    CFakeControls controls;
    // It must stay below controls. Members are built in the order of declaration and destroyed in
    // reverse, so the controller always has a living set of controls behind its reference.
    CMeterController controller{controls};
    // Filled in by the test body once the temporary folder is known. Choose looks files up with
    // at(), so each File value used by a step or an expected state needs an entry here.
    std::map<File, std::u16string> paths;

    // The set is built by asking the controller about each id in turn. The scan begins at 0, below
    // the first timer id, so a timer wrongly accepted under that id would show up in the
    // comparison as well.
    std::set<int> RunningTimers() const {
        std::set<int> running;
        for (int id = 0; id <= TIMER_CLOCK_BASE + kSlotCount; ++id)
            if (controller.IsTimerRunning(id))
                running.insert(id);
        return running;
    }
};

using Step = std::function<void(World&)>;

// The step keeps the File value and looks up the path only when it runs. The case table is built
// before SetUpTestSuite has made the folder, so no real path exists at the time the step is
// created.
Step Choose(File file) {
    return [file](World& w) {
        w.controls.dialogAnswer = w.paths.at(file);
        w.controller.OnFindFile();
    };
}
// Clearing the answer matters after an earlier Choose, whose path would otherwise still be in
// dialogAnswer and be chosen a second time.
Step Cancel() {
    return [](World& w) {
        w.controls.dialogAnswer.reset();
        w.controller.OnFindFile();
    };
}
// A click on Start, Stop or a toggle.
Step Press(int id) {
    // The controller's handler is called directly, whether or not the fake shows the button as
    // enabled. A case therefore has to list presses that a user could make, such as choosing a
    // file before Start.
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
            // FAIL returns from the lambda, which is allowed only because the lambda returns void.
            // It reports an id that has no handler here, so a mistyped step does not pass as one
            // that did nothing.
            FAIL() << "no button " << id;
        }
    };
}
// This runs one timer's work on its own, without the beat and without asking whether the timer is
// running. Use Beat where the order of the timers, or their start and stop within a tick, is what
// matters.
Step Tick(int timer) {
    return [timer](World& w) { w.controller.OnTimer(timer); };
}
// The player deals 1,234 damage: the tally grows and the player's clock runs.
Step Damage() {
    // The line goes straight into the meter, so no file, Start or poll is needed, and its row
    // reaches the event log at once. Timer 2 starts with it. A summary copied right afterwards
    // counts the fight as one second long: 0:01 and a DPS of 1,234.
    return [](World& w) {
        w.controller.Meter().ProcessLogLine(
            u"2026.12.15 20:13:05 : 고블린에게 1,234의 대미지를 줬습니다.\n");
    };
}
// Ten seconds later the player deals 766 more and the fight ends.
Step DamageThenExperience() {
    // It is meant to follow Damage, whose line is stamped 20:13:05. The total becomes 1234 + 766 =
    // 2000 over the 10 seconds up to 20:13:15, so the summary reads 0:10 with a DPS of 200. The
    // experience line then ends the fight and stops the clock, while the total stays at 2000.
    return [](World& w) {
        w.controller.Meter().ProcessLogLine(
            u"2026.12.15 20:13:15 : 고블린에게 766의 대미지를 줬습니다.\n");
        // The experience line has to come second. It ends the fight, so damage fed after it would
        // no longer belong to the fight whose summary the case expects.
        w.controller.Meter().ProcessLogLine(
            u"2026.12.15 20:13:15 : 1,200만큼의 경험치를 얻었습니다.\n");
    };
}
// A tick of the window's beat.
Step Beat() {
    // One beat stands for a tenth of a second on each running clock and also runs the poll when
    // timer 1 is on. Timers run in the order of their ids, so the poll comes before the clocks.
    return [](World& w) { w.controller.OnBeat(); };
}
// The combat meter starts or stops a timer.
Step StartTimer(int id) {
    // The request enters through the same method for every id, valid or not. Only the first
    // running timer switches the beat on: after StartTimer(3), StartTimer(7) joins the beat that
    // is already there.
    return [id](World& w) { w.controller.StartTimer(id); };
}
Step StopTimer(int id) {
    // The beat ends with the last running timer. With 1 and 4 running, stopping 1 leaves the beat
    // on, and stopping 4 records "BeatOff".
    return [id](World& w) { w.controller.StopTimer(id); };
}
// The window is destroyed, and its timer with it.
Step Destroyed() {
    // The fake's beat is switched off by hand because the toolkit's timer goes away with the
    // window, without the controller asking for it. The controller must forget its running timers
    // as well; a later StartTimer(2) then finds none running and records "BeatOn" again.
    return [](World& w) {
        w.controls.beat = false;
        w.controller.OnWindowDestroyed();
    };
}
// The player deals no damage: the total stays what it was.
Step ZeroDamage() {
    // The line still counts as a hit: it gets a row in the event log and starts clock 2. Only the
    // total keeps its value, so the readout text is the same as before and the totals row is not
    // rewritten.
    return [](World& w) {
        w.controller.Meter().ProcessLogLine(
            u"2026.12.15 20:13:06 : 고블린에게 0의 대미지를 줬습니다.\n");
    };
}
// The field is set directly instead of through FocusButton, so the move counts as the user's and
// leaves no entry among the recorded calls.
Step FocusOn(int id) {
    return [id](World& w) { w.controls.focus = id; };
}
// The caption changes without passing through the controller. Since the toggles decide by the
// caption they find, one trailing space is enough to make an "off" caption count as "on", and the
// next press then switches the toggle off.
Step SetCaption(int id, std::u16string caption) {
    return [id, caption](World& w) { w.controls.captions[id] = caption; };
}
// The slider moved to `position`: every toolkit hands each move on as one.
Step Slide(int position) {
    // ApplyOpacity takes no position, so the slider has to be moved first. Position 69 gives 69 *
    // 255 / 100 = 175.95, which becomes 175, and 71 gives 181.05, which becomes 181.
    return [position](World& w) {
        w.controls.slider = position;
        w.controller.ApplyOpacity();
    };
}
// A system command; "Default" records that it went to the default handling.
Step SysCommand(unsigned id) {
    // OnSysCommand returns false for a command it does not handle. The marker goes into the same
    // list as the controls' calls, so a case can check that a command was passed on, and not
    // merely that nothing visible happened.
    return [id](World& w) {
        if (!w.controller.OnSysCommand(id))
            w.controls.Record("Default");
    };
}

// The state after the last step. Each field's default is the start-up state.
struct Expected {
    // The cases name these fields with designated initializers, which C++ requires in the order of
    // declaration. Moving a field here breaks the cases that use it together with its neighbours,
    // and a new field has to be placed where the cases can name it in order.
    File path = File::None;
    bool start = false; // Start enabled
    bool stop = false;  // Stop enabled
    // The ids expected to run: 1 is the poll, 2 is the player's clock and higher ids are the
    // clocks after it. An empty set also says that the beat is off, since the test derives the
    // expected beat from this field.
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
    // An optional keeps "zero refreshes expected" apart from "not looked at". Choosing a file, one
    // poll and Stop give 3, while a tick of a clock gives 0.
    std::optional<int> historyRefreshes; // looked at when given
    // Compared in every case, so a case that deals damage has to state its total. Stop puts the
    // tally back to 0, but an experience line that ends a fight leaves it as it was.
    std::int64_t total = 0;   // the player's total damage
    // Also compared in every case. It stays 0 until a poll has read something, so a case that only
    // presses Start needs no value here.
    std::int64_t readPos = 0; // where the next poll goes on reading the log
    // What the last step asked of the controls, in order; looked at when given.
    std::vector<std::string> calls;
    // Readout rows by index, looked at when given.
    std::map<int, std::u16string_view> dpsRows;
    // Only the rows named are compared. Row 0 is the player's own total. Stop resets the tally but
    // leaves this row's text, so dealing the same 1234 again after Stop finds the text unchanged
    // and makes no "TotalsRow 0" call.
    std::map<int, std::u16string_view> totalsRows;
};

// A case runs on a World of its own, so it has to list every step that leads to its state. The
// name becomes part of the test's name.
struct CommandCase {
    const char* name;
    std::vector<Step> steps;
    Expected expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as CommandCase.
// Without it a failure would print the raw bytes of the struct in place of the case's name.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

// Start and Stop while no other timer runs: the beat starts and stops with the poll.
const std::vector<std::string> kStartCalls = {"BeatOn", "Enable 1009", "Disable 1018"};
// In these lists 1009 is Stop and 1018 is Start. Each press enables the other button before it
// disables its own, which leaves room for the focus to move in between. The lists must stay above
// kCommandCases, which copies them: objects in one file are initialised from top to bottom.
const std::vector<std::string> kStopCalls = {"BeatOff", "Enable 1018", "Disable 1009"};

// All the cases share one folder of logs. That works because they only read the files; a case that
// had to append to a log would need a file of its own, as EventLogRows has.
class MeterCommands : public ::testing::TestWithParam<CommandCase> {
  protected:
    static void SetUpTestSuite() {
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders, which matters because each process deletes its folder at the end.
        s_folder = new fs::path(fs::temp_directory_path() /
                                ("tallowick-commands-" + std::to_string(std::random_device{}())));
        fs::create_directories(*s_folder);
        std::ofstream(*s_folder / "Chat.log", std::ios::binary) << kLogText;
        // Binary mode keeps "\r\n" as the two bytes that were written. In text mode Windows would
        // add another carriage return, and the read positions the cases expect would no longer
        // fit. The temporary stream is closed at the end of the statement, so the file is complete
        // before a poll opens it.
        std::ofstream(*s_folder / "Damage.log", std::ios::binary) << Cp949(kDamageLast);
        std::ofstream(*s_folder / "Experience.log", std::ios::binary) << Cp949(kExperienceLast);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn finished cases into a failure.
        fs::remove_all(*s_folder, ignored);
        delete s_folder;
        s_folder = nullptr;
    }
    // A pointer, because the folder exists only between SetUpTestSuite and TearDownTestSuite. Code
    // that runs outside that span, such as the building of the case table, must not use it.
    static fs::path* s_folder;
};

fs::path* MeterCommands::s_folder = nullptr;

// Each case starts from a fresh World, plays its steps in order and is judged once, at the end.
// States on the way are not checked, so a transition worth checking gets a case that ends there.
TEST_P(MeterCommands, StateAfterTheLastStep) {
    const CommandCase& c = GetParam();
    World w;
    // File::None maps to an empty path, which is what the log path field shows until a file is
    // chosen. Missing.log is named here but not created by SetUpTestSuite, so the first poll of it
    // fails: one error box, and the poll timer stops while Stop stays enabled.
    w.paths = {{File::None, u""},
               {File::Log, (*s_folder / "Chat.log").u16string()},
               {File::Missing, (*s_folder / "Missing.log").u16string()},
               {File::DamageLast, (*s_folder / "Damage.log").u16string()},
               {File::ExperienceLast, (*s_folder / "Experience.log").u16string()}};
    for (const Step& step : c.steps) {
        // Cleared before every step, so after the loop the list holds the calls of the last step
        // alone. Earlier steps can then be added to a case without touching its expected calls.
        w.controls.calls.clear();
        step(w);
    }

    const Expected& e = c.expected;
    const CFakeControls& f = w.controls;
    EXPECT_TRUE(f.logPath == w.paths.at(e.path)) << "log path field";
    EXPECT_EQ(f.enabled.at(IDC_START), e.start) << "Start";
    EXPECT_EQ(f.enabled.at(IDC_STOP), e.stop) << "Stop";
    EXPECT_EQ(w.RunningTimers(), e.timers);
    // One rule for all cases: the beat is on exactly while at least one timer runs. It catches a
    // beat left on after the last timer stopped, and a timer that is marked as running but would
    // not be ticked.
    EXPECT_EQ(f.beat, !e.timers.empty()) << "the beat runs while a timer does";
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
    // Slot 0 is the player; the party members come after it.
    EXPECT_EQ(w.controller.Meter().TotalDamage(0), e.total);
    EXPECT_EQ(w.controller.Meter().Reader().ReadPos(), e.readPos);
    if (!e.calls.empty()) {
        EXPECT_EQ(f.calls, e.calls);
    }
    // The lookup uses at(), so an expected row that the list does not have throws and fails the
    // case rather than being passed over.
    for (const auto& [row, text] : e.dpsRows)
        EXPECT_TRUE(f.dpsRows.at(static_cast<std::size_t>(row)) == text) << "DPS row " << row;
    for (const auto& [row, text] : e.totalsRows)
        EXPECT_TRUE(f.totalsRows.at(static_cast<std::size_t>(row)) == text) << "totals row " << row;
}

constexpr File Log = File::Log;
constexpr File Missing = File::Missing;
constexpr File DamageLast = File::DamageLast;
constexpr File ExperienceLast = File::ExperienceLast;

// The table is built once and its steps are run later, each time on a new World. Choosing a file
// always enables Start again, even while the meter runs or has stalled, which is why some states
// have both buttons enabled. Pressing Start then adds no "BeatOn" if the poll is still running, so
// that case lists its own calls instead of kStartCalls.
const CommandCase kCommandCases[] = {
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
                {.path = Log,
                 .stop = true,
                 .timers = {1},
                 .calls = {"Enable 1009", "Disable 1018"}}},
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
                 .calls = {"BeatOn", "Enable 1009", "Focus 1009", "Disable 1018"}}},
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

    // ---- Timers 1 to 7 on the window's one beat ----
    CommandCase{
        "a_timer_starts_the_beat", {StartTimer(3)}, {.timers = {3}, .calls = {"BeatOn"}}},
    CommandCase{"a_running_timer_started_again_is_not_doubled",
                {StartTimer(3), StartTimer(3)},
                {.timers = {3}, .calls = {}}},
    CommandCase{"a_second_timer_shares_the_beat",
                {StartTimer(3), StartTimer(7)},
                {.timers = {3, 7}, .calls = {}}},
    CommandCase{"the_last_timer_stopped_stops_the_beat",
                {StartTimer(1), StartTimer(4), StopTimer(1), StopTimer(4)},
                {.calls = {"BeatOff"}}},
    CommandCase{"one_of_two_stopped_keeps_the_beat",
                {StartTimer(1), StartTimer(4), StopTimer(1)},
                {.timers = {4}, .calls = {}}},
    CommandCase{"stopping_a_stopped_timer_does_nothing",
                {StartTimer(5), StopTimer(5), StopTimer(5)},
                {.calls = {}}},
    CommandCase{"ids_outside_1_to_7_are_no_timers",
                {StartTimer(0), StartTimer(8), StopTimer(-1)},
                {.calls = {}}},
    CommandCase{"no_timer_runs_once_the_window_is_gone",
                {StartTimer(1), StartTimer(2), Destroyed()},
                {.calls = {}}},
    CommandCase{"a_timer_after_the_window_was_gone_starts_the_beat_again",
                {StartTimer(1), Destroyed(), StartTimer(2)},
                {.timers = {2}, .calls = {"BeatOn"}}},
    CommandCase{"a_beat_runs_the_clocks_in_id_order",
                {StartTimer(TIMER_CLOCK_BASE + 1), Damage(), Beat()},
                {.timers = {2, 3},
                 .total = 1234,
                 .calls = {"DpsRow 0", "DpsRow 1", "DpsRow 2", "DpsRow 3"},
                 .dpsRows = {{0, u"0.1초"}, {1, u"나의 DPS: 12340.000"}, {2, u"0.1초"}}}},
    CommandCase{"a_clock_the_poll_starts_ticks_first_at_the_next_beat",
                {Choose(DamageLast), Press(IDC_START), Beat()},
                {.path = DamageLast,
                 .stop = true,
                 .timers = {1, 2},
                 .total = 1234,
                 .readPos = static_cast<std::int64_t>(Cp949(kDamageLast).size()),
                 .calls = {"TotalsRow 0", "LogRows 1"}, // the poll's rows at its end
                 .dpsRows = {{0, u"0.0초"}}}},
    CommandCase{"the_poll_s_clock_at_the_beat_after",
                {Choose(DamageLast), Press(IDC_START), Beat(), Beat()},
                {.path = DamageLast,
                 .stop = true,
                 .timers = {1, 2},
                 .total = 1234,
                 .readPos = static_cast<std::int64_t>(Cp949(kDamageLast).size()),
                 .calls = {"DpsRow 0", "DpsRow 1"},
                 .dpsRows = {{0, u"0.1초"}, {1, u"나의 DPS: 12340.000"}}}},
    CommandCase{"a_clock_the_poll_stops_is_skipped_in_that_beat",
                {Damage(), Choose(ExperienceLast), Press(IDC_START), Beat()},
                {.path = ExperienceLast,
                 .stop = true,
                 .timers = {1},
                 .total = 1234,
                 .readPos = static_cast<std::int64_t>(Cp949(kExperienceLast).size()),
                 .calls = {"LogRows 1"},
                 .dpsRows = {{0, u"0.0초"}}}},

    // ---- A readout row is rewritten only when its text changes ----
    CommandCase{"damage_rewrites_the_totals_row",
                {Damage()},
                {.timers = {2},
                 .total = 1234,
                 .calls = {"LogRows 1", "BeatOn", "TotalsRow 0"},
                 .totalsRows = {{0, u"나의 총 데미지: 1234"}}}},
    CommandCase{"no_damage_leaves_the_totals_row",
                {ZeroDamage()},
                {.timers = {2},
                 .calls = {"LogRows 1", "BeatOn"},
                 .totalsRows = {{0, u"나의 총 데미지: 0"}}}},
    CommandCase{"the_same_total_after_stop_leaves_the_row",
                {Damage(), Press(IDC_STOP), Damage()},
                {.start = true,
                 .timers = {2},
                 .total = 1234,
                 .calls = {"LogRows 1", "BeatOn"},
                 .totalsRows = {{0, u"나의 총 데미지: 1234"}}}},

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
    CommandCase{"sys_move_default", {SysCommand(0xF010)}, {.calls = {"Default"}}}};

INSTANTIATE_TEST_SUITE_P(
    Steps, MeterCommands, ::testing::ValuesIn(kCommandCases),
    [](const ::testing::TestParamInfo<CommandCase>& testCase) {
        // GoogleTest needs these names to be unique within the suite and made of letters, digits
        // and underscores. A duplicate or a space stops the whole test program at start-up.
        return std::string(testCase.param.name);
    });

// Start-up, in order: the window's alpha, the slider's scale at the position
// that gives that alpha, then the readout lists' first rows; the event log
// stays empty and no timer runs.
TEST(MeterStartUp, AlphaSliderThenReadoutRows) {
    // Built without World, which would clear the very calls this test compares.
    CFakeControls controls;
    CMeterController controller(controls);
    controller.OnInitDialog();

    std::vector<std::string> expected = {"SetAlpha 178", "Slider"};
    // Twelve DPS rows are two for each of six slots: the player's clock rewrites rows 0 and 1, and
    // the next clock rows 2 and 3. The totals list has one row for each slot, the player and five
    // party members, which makes six.
    expected.insert(expected.end(), 12, "AddDpsRow");
    expected.insert(expected.end(), 6, "AddTotalsRow");
    EXPECT_EQ(controls.calls, expected);
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(controls.sliderScale, (SliderScale{40, 100, 70, 10, 1, 10}));
    // The alpha and the slider are set by two separate calls, so they could drift apart. Here the
    // start position, 70, is turned into an alpha and must give the 178 that the window was given.
    EXPECT_EQ(OpacityAlpha(controls.sliderScale.start), controls.alpha);
    const std::vector<std::u16string> dps(rows::InitialDpsRows().begin(),
                                          rows::InitialDpsRows().end());
    const std::vector<std::u16string> totals(rows::InitialTotalsRows().begin(),
                                             rows::InitialTotalsRows().end());
    EXPECT_TRUE(controls.dpsRows == dps);
    EXPECT_TRUE(controls.totalsRows == totals);
    // The vectors above come from the program's own row functions, so comparing with them cannot
    // notice a wrong text. These two literals fix the first and the last row independently.
    EXPECT_TRUE(controls.dpsRows.front() == u"0.0초");
    EXPECT_TRUE(controls.totalsRows.back() == u"파티원5의 총 데미지: 0");
    EXPECT_TRUE(controls.logRows.empty());
    EXPECT_FALSE(controls.beat);
}

// The views point at string literals, which live as long as the program. A text built at run time
// would have to be held in a std::u16string instead.
struct RowCase {
    const char* name;
    std::u16string_view line;
    std::u16string_view row;
};

class EventLogRowText : public ::testing::TestWithParam<RowCase> {};

// A row shows its line without the one line feed that ended it in the file.
TEST_P(EventLogRowText, WithoutTheLineFeed) {
    // Exactly one line feed is taken, and only at the very end: "a\n\n" becomes "a\n", and "a\nb"
    // stays whole. A line without one comes back as it is, and an empty line is allowed.
    EXPECT_TRUE(CMeterController::EventLogRow(GetParam().line) == GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventLogRowText,
    ::testing::Values(RowCase{"a_whole_line", u"고블린에게 5의 대미지를 줬습니다.\n",
                              u"고블린에게 5의 대미지를 줬습니다."},
                      RowCase{"a_line_without_its_line_feed", u"끝나지 않은 줄", u"끝나지 않은 줄"},
                      RowCase{"only_the_last_line_feed", u"a\n\n", u"a\n"},
                      RowCase{"a_carriage_return_before_it_stays", u"a\r\n", u"a\r"},
                      RowCase{"a_line_feed_inside_stays", u"a\nb", u"a\nb"},
                      RowCase{"a_line_feed_alone", u"\n", u""},
                      RowCase{"empty", u"", u""}),
    [](const ::testing::TestParamInfo<RowCase>& c) { return std::string(c.param.name); });

// Entry i of writes is appended just before poll i, so the two lists must have the same length. An
// empty inner list in polls means that the poll must not call the event log.
struct LogRowsCase {
    const char* name;
    // What the game writes (UTF-8 here, code page 949 in the file) before
    // each poll after the first.
    std::vector<std::string_view> writes;
    // The rows each poll hands the event log, in one call; a poll with none makes no call.
    std::vector<std::vector<std::u16string_view>> polls;
};

class EventLogRows : public ::testing::TestWithParam<LogRowsCase> {};

// The polls of a running window: every echoed line is a row, in the file's
// order, without its line end, and a poll's rows reach the event log at once.
TEST_P(EventLogRows, OneCallAPollWithEveryRow) {
    const LogRowsCase& c = GetParam();
    // Each case gets its own file because it appends to it between polls. The random part keeps
    // cases and processes that run at the same time apart.
    const fs::path log = fs::temp_directory_path() /
                         ("tallowick-rows-" + std::to_string(std::random_device{}()) + ".log");
    std::ofstream(log, std::ios::binary) << "2026.12.15 20:13:00 : hello\r\n";
    CFakeControls controls;
    // A party member's line is echoed only if the name is known, so field 1 has to hold it before
    // the line about that member is read.
    controls.partyName = u"키라";
    CMeterController controller(controls);
    controller.OnInitDialog();
    controls.dialogAnswer = log.u16string();
    controller.OnFindFile();
    controller.OnStart();
    controller.OnBeat(); // the first poll: the last line, which counts nothing
    // This confirms the starting point: the first line has been read and gave no row, so the rows
    // seen below come from the text appended afterwards.
    ASSERT_TRUE(controls.logRows.empty());

    // An assertion and not a mere expectation, because the loop indexes both lists with one
    // counter and would run past the end of the shorter writes.
    ASSERT_EQ(c.writes.size(), c.polls.size());
    for (std::size_t poll = 0; poll < c.polls.size(); ++poll) {
        // Every piece is converted on its own, so a line split over two writes has to be cut
        // between whole characters. The stream is closed at the end of the statement, and the poll
        // that follows sees all the bytes.
        std::ofstream(log, std::ios::binary | std::ios::app) << Cp949(c.writes[poll]);
        // The fake gathers rows over all polls. The size before the beat marks where this poll's
        // rows begin, so each poll is compared with its own list.
        const std::size_t before = controls.logRows.size();
        controls.calls.clear();
        controller.OnBeat();
        const std::vector<std::u16string> rows(controls.logRows.begin() + static_cast<long>(before),
                                               controls.logRows.end());
        const std::vector<std::u16string> expected(c.polls[poll].begin(), c.polls[poll].end());
        EXPECT_TRUE(rows == expected) << "poll " << poll;
        // The row count is part of the recorded text, as in "LogRows 2", so calls are matched by
        // their beginning. Two calls with one row each would give the right rows but fail here.
        const auto handed =
            std::count_if(controls.calls.begin(), controls.calls.end(),
                          [](const std::string& call) { return call.starts_with("LogRows"); });
        EXPECT_EQ(handed, expected.empty() ? 0 : 1) << "poll " << poll;
    }
    std::error_code ignored;
    fs::remove(log, ignored);
}

// The expected rows have no line end, while the texts written to the file have "\r\n" or "\n". The
// time stamp stays part of the row.
constexpr std::u16string_view kHit1 = u"2026.12.15 20:13:01 : 고블린에게 1의 대미지를 줬습니다.";
constexpr std::u16string_view kHit2 = u"2026.12.15 20:13:02 : 고블린에게 2의 대미지를 줬습니다.";
constexpr std::u16string_view kKiraHit = u"2026.12.15 20:13:03 : 키라가 고블린에게 3의 대미지를 줬습니다.";
constexpr std::u16string_view kExperience = u"2026.12.15 20:13:04 : 1,200만큼의 경험치를 얻었습니다.";

// Not every line becomes a row: the middle line of the member case counts nothing and is left out,
// and the rows around it keep their order. In the unfinished case the first poll gives only the
// first hit and leaves the half line; the second write completes it, and the next poll reads it as
// one whole line.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventLogRows,
    ::testing::Values(
        LogRowsCase{"carriage_return_and_line_feed",
                    {"2026.12.15 20:13:01 : 고블린에게 1의 대미지를 줬습니다.\r\n"
                     "2026.12.15 20:13:02 : 고블린에게 2의 대미지를 줬습니다.\r\n"},
                    {{kHit1, kHit2}}},
        LogRowsCase{"line_feed_alone",
                    {"2026.12.15 20:13:01 : 고블린에게 1의 대미지를 줬습니다.\n"},
                    {{kHit1}}},
        LogRowsCase{"member_and_experience_in_order",
                    {"2026.12.15 20:13:03 : 키라가 고블린에게 3의 대미지를 줬습니다.\r\n"
                     "2026.12.15 20:13:03 : 접속\r\n"
                     "2026.12.15 20:13:04 : 1,200만큼의 경험치를 얻었습니다.\r\n"},
                    {{kKiraHit, kExperience}}},
        LogRowsCase{"lines_that_count_nothing_make_no_call",
                    {"2026.12.15 20:13:03 : 접속\r\n",
                     "2026.12.15 20:13:01 : 고블린에게 1의 대미지를 줬습니다.\r\n"},
                    {{}, {kHit1}}},
        LogRowsCase{"an_unfinished_line_waits_for_its_end",
                    {"2026.12.15 20:13:01 : 고블린에게 1의 대미지를 줬습니다.\r\n"
                     "2026.12.15 20:13:02 : 고블린에게 2의",
                     " 대미지를 줬습니다.\r\n"},
                    {{kHit1}, {kHit2}}}),
    [](const ::testing::TestParamInfo<LogRowsCase>& c) { return std::string(c.param.name); });

// A line counted outside a poll is a row of its own, at once.
TEST(EventLogRowsOutsideAPoll, EachLineAtOnce) {
    // No file is chosen and no poll runs, so nothing would come later to hand over collected rows.
    // Each line has to reach the event log within its own ProcessLogLine call.
    CFakeControls controls;
    CMeterController controller(controls);
    controller.OnInitDialog();
    // One line comes with its line feed and the next without, and both must give a clean row.
    controller.Meter().ProcessLogLine(std::u16string(kHit1) + u"\n");
    controller.Meter().ProcessLogLine(std::u16string(kHit2));
    const std::vector<std::u16string> rows = {std::u16string(kHit1), std::u16string(kHit2)};
    EXPECT_TRUE(controls.logRows == rows);
    // Two calls of one row each. Rows that were held back and handed over together would show as a
    // single "LogRows 2".
    EXPECT_EQ(std::count(controls.calls.begin(), controls.calls.end(), "LogRows 1"), 2);
}

// The menu holds the About item, then the history and the copy of the last
// fight; every item's id leaves the system's four low bits free, and
// choosing it is handled.
TEST(MeterMenu, HoldsAboutThenHistoryThenCopy) {
    const auto items = CMeterController::MenuItems();
    // Asserted before the items are indexed, so a shorter list ends the test here instead of
    // reading past its end.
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
        // The bits outside the mask must all be zero: 0x0020 passes, while 0x0021 would leave 1.
        // OnSysCommand compares ids after masking, so an item with low bits set could never be
        // matched.
        EXPECT_EQ(item.id & ~CMeterController::kSysCommandMask, 0u) << item.id;
        // Each item counts as handled even on a fresh controller. That includes the copy of the
        // last fight when there has been no fight: the clipboard is left alone, but the command
        // does not go on to the default handling.
        EXPECT_TRUE(controller.OnSysCommand(item.id)) << item.id;
    }
}

struct MenuEntriesCase {
    const char* name;
    CMeterController::MenuPlace place;
    // An empty string stands for a table that has no such text. The About item is then left out,
    // since it would have no caption, while the separator and the other items stay.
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
    // The lookup is passed in as a function, so the menu can be built without a resource table.
    // Recording the requests shows that the table is asked once, for the About text alone; the
    // other captions come with the items.
    const auto entries = CMeterController::MenuEntries(c.place, [&](int resource) {
        asked.push_back(resource);
        return c.aboutFromTable;
    });
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(asked, std::vector<int>{IDS_ABOUTBOX});
}

using Entry = CMeterController::MenuEntry;
using Place = CMeterController::MenuPlace;

// An entry whose first field is true is a separator and carries no id or texts. It appears only
// when the items follow others, so a menu of its own does not open with a line.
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

struct MenuBuildCase {
    const char* name;
    CMeterController::MenuPlace place;
    // Written in the notation of the fake's AddMenuItem: "정보||1" is the caption, an empty shortcut
    // and 0x0010 / 16.
    std::vector<std::u16string> menu;
};

class MeterMenuBuilt : public ::testing::TestWithParam<MenuBuildCase> {};

// The entries reach the window's menu in order through its controls, each
// item with its shortcut's text and its command id.
TEST_P(MeterMenuBuilt, ThroughTheControls) {
    CFakeControls controls;
    CMeterController controller(controls);
    // OnInitDialog is not called first, because filling the menu does not depend on it. The table
    // lookup returns one fixed text, as this test is about the order and the parts handed to the
    // controls.
    controller.AppendMenuItems(GetParam().place, [](int) { return std::u16string(u"정보"); });
    EXPECT_EQ(controls.menu, GetParam().menu);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeterMenuBuilt,
    ::testing::Values(MenuBuildCase{"system_menu",
                                    Place::AfterOtherItems,
                                    {u"-", u"정보||1", u"전투 기록(&H)...|Ctrl+H|2",
                                     u"마지막 전투 복사(&C)|Ctrl+Shift+C|3"}},
                      MenuBuildCase{"own_menu",
                                    Place::OwnMenu,
                                    {u"정보||1", u"전투 기록(&H)...|Ctrl+H|2",
                                     u"마지막 전투 복사(&C)|Ctrl+Shift+C|3"}}),
    [](const ::testing::TestParamInfo<MenuBuildCase>& c) { return std::string(c.param.name); });

// The shortcut is given as its key and whether Shift belongs to it. Ctrl is part of every shortcut
// and so has no flag.
struct ShortcutTextCase {
    const char* name;
    Shortcut shortcut;
    std::u16string text;
};

class ShortcutTexts : public ::testing::TestWithParam<ShortcutTextCase> {};

// A shortcut's text follows from its key and Shift flag alone.
TEST_P(ShortcutTexts, FromKeyAndShift) {
    // Key 0 means that there is no shortcut, and its text is then empty even with the Shift flag
    // set. Otherwise a menu would show a bare "Ctrl+Shift+" beside the item.
    EXPECT_EQ(GetParam().shortcut.Text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutTexts,
    ::testing::Values(ShortcutTextCase{"ctrl", {'H', false}, u"Ctrl+H"},
                      ShortcutTextCase{"ctrl_shift", {'C', true}, u"Ctrl+Shift+C"},
                      ShortcutTextCase{"last_letter", {'Z', true}, u"Ctrl+Shift+Z"},
                      ShortcutTextCase{"none", {0, false}, u""},
                      ShortcutTextCase{"none_with_shift", {0, true}, u""}),
    [](const ::testing::TestParamInfo<ShortcutTextCase>& c) { return std::string(c.param.name); });

struct CopyKeyCase {
    const char* name;
    char key;
    bool ctrl;
    bool shift;
    bool alt;
    bool copies;
};

class HistoryCopyKey : public ::testing::TestWithParam<CopyKeyCase> {};

// The history window copies the selected fight's summary on Ctrl+C alone;
// Ctrl+Shift+C is the meter window's copy of the last fight.
TEST_P(HistoryCopyKey, CtrlCAlone) {
    const CopyKeyCase& c = GetParam();
    // The modifiers must match exactly and not just include Ctrl. If an extra Shift were let
    // through, Ctrl+Shift+C would copy the selected fight here and clash with the meter window's
    // own shortcut.
    EXPECT_EQ(kHistoryCopyShortcut.Matches(c.key, c.ctrl, c.shift, c.alt), c.copies);
    EXPECT_EQ(kHistoryCopyShortcut.Text(), u"Ctrl+C");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryCopyKey,
    ::testing::Values(CopyKeyCase{"ctrl_c", 'C', true, false, false, true},
                      CopyKeyCase{"ctrl_shift_c", 'C', true, true, false, false},
                      CopyKeyCase{"ctrl_alt_c", 'C', true, false, true, false},
                      CopyKeyCase{"c_alone", 'C', false, false, false, false},
                      CopyKeyCase{"ctrl_v", 'V', true, false, false, false}),
    [](const ::testing::TestParamInfo<CopyKeyCase>& c) { return std::string(c.param.name); });

struct PartyFieldCase {
    const char* name;
    int member;
    std::u16string read;
    // The fields the fake was asked for. It tells apart two ways to an empty name: the last
    // member's field is asked and is empty, while for members 0, -1 and kPartySize + 1 no field is
    // asked at all.
    std::vector<int> fieldsAsked;
};

class PartyNameFields : public ::testing::TestWithParam<PartyFieldCase> {};

// The meter reads the five party fields through the controller; a member
// outside 1 to 5 has no field: its name is empty and no control is asked.
TEST_P(PartyNameFields, OnlyTheFieldsThereAre) {
    const PartyFieldCase& c = GetParam();
    CFakeControls controls;
    controls.partyName = u"강철검";
    CMeterController controller(controls);
    // The string starts with an old name on purpose. For a member without a field no control
    // writes to it, so the controller has to clear it itself; otherwise the name read before would
    // be taken for this member's.
    std::u16string name = u"전에 읽은 이름";
    controller.ReadPartyName(c.member, name);
    EXPECT_EQ(name, c.read);
    EXPECT_EQ(controls.partyFieldsRead, c.fieldsAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartyNameFields,
    ::testing::Values(PartyFieldCase{"first", 1, u"강철검", {1}},
                      PartyFieldCase{"last", kPartySize, u"", {kPartySize}},
                      PartyFieldCase{"zero", 0, u"", {}},
                      PartyFieldCase{"negative", -1, u"", {}},
                      PartyFieldCase{"past_the_last", kPartySize + 1, u"", {}}),
    [](const ::testing::TestParamInfo<PartyFieldCase>& c) { return std::string(c.param.name); });

struct KeyCase {
    const char* name;
    char key;
    bool ctrl;
    bool shift;
    bool alt;
    // Empty when the key is not a command of the meter window and has to be left to the control
    // that has the focus.
    std::optional<unsigned> command;
};

class MeterKeys : public ::testing::TestWithParam<KeyCase> {};

// A key gives a command only when all its modifiers agree. Ctrl+C must give none, because the text
// fields use it for their own copy, and Ctrl+Alt+H is not taken for Ctrl+H.
TEST_P(MeterKeys, CommandForKey) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(CMeterController::CommandForKey(c.key, c.ctrl, c.shift, c.alt), c.command);
}

// Each shortcut stands beside near misses with one modifier added or left out, so a comparison
// that ignores Shift, Ctrl or Alt fails at least one case.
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

// The entries are expected in the order in which the filter lists them, each as a description with
// its own list of patterns.
struct FilterCase {
    const char* name;
    std::u16string_view filter;
    std::vector<FileFilterEntry> entries;
};

class LogFileFilterEntries : public ::testing::TestWithParam<FilterCase> {};

// The open-file dialog's filter notation, read once for every toolkit:
// descriptions as written, patterns without their blanks.
TEST_P(LogFileFilterEntries, DescriptionsAndPatterns) {
    // The notation alternates description and patterns, divided by "|", and ends with "||". In
    // "A|*.a|B||" the description B has no patterns after it, so only A is kept. A filter that
    // lacks the end mark is read just the same, and "||" alone gives no entries.
    EXPECT_EQ(FileFilterEntries(GetParam().filter), GetParam().entries);
}

// Blanks are treated differently on the two sides: the window's descriptions keep a blank at the
// end or the beginning, while the patterns lose theirs. The case of a pattern is left as written;
// adding the other case is the work of NameFilterList.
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
