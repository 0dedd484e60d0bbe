// Remembering the settings, on a fake of the window's controls and of the
// settings file: off by default, on at the player's word, saved soon after
// each change and at close, restored at start, a failing save said once, a
// damaged file read as far as it can be, and a window that would open
// off-screen left where the meter opens by itself.
#include "meter_controller.h"
#include "resource_ids.h"
#include "settings_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace tallowick;
using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

// The work area most cases run on. Its right edge is 1920 and its bottom edge 1040, and the
// off-screen cases below are counted from these two numbers.
const ScreenRect kScreen{0, 0, 1920, 1040};
// 640 wide and 400 high. The corner (50, 60) differs from the saved corners used in this file, so
// a window that was never moved can be told from one put back in its place.
const ScreenRect kStartFrame{50, 60, 50 + 640, 60 + 400}; // where the window opens by itself

// Stands in for the window. State the controller sets is kept in public fields, which a test can
// read or change as the player would. Changing a field tells the controller nothing, so a test
// must also call the matching handler, such as OnSettingChanged. Calls these tests don't look at
// have empty bodies.
class CFakeControls final : public IMeterControls {
  public:
    void ReadPartyName(int member, std::u16string& name) const override {
        // Members count from 1 and the array from 0. A member outside 1 to 5 makes at() throw
        // instead of reading past the array; 0 turns into a huge index and throws too.
        name = party.at(static_cast<std::size_t>(member - 1));
    }
    fs::path ReadLogPath() const override { return fs::path(logPath); }
    void ShowError(std::u16string_view text, std::u16string_view) override { messages.emplace_back(text); }
    void AppendLogRows(std::span<const std::u16string_view>) override {}
    void AddReadoutRow(Readout, std::u16string_view) override {}
    void RewriteReadoutRow(Readout, int, std::u16string_view) override {}
    void RunBeat(bool run) override { beat = run; }
    void EnableButton(int id, bool enable) override { enabled[id] = enable; }
    bool ButtonHasFocus(int) const override { return false; }
    void FocusButton(int) override {}
    // Throws for a button that has no caption yet, which is why the map below starts out with the
    // two toggle buttons.
    std::u16string ButtonCaption(int id) const override { return captions.at(id); }
    void SetButtonCaption(int id, std::u16string_view caption) override { captions[id] = caption; }
    void EnablePartyFields(bool enable) override { partyEnabled = enable; }
    void SetLogPath(std::u16string_view path) override { logPath = path; }
    // The slider takes the start position of the scale, so a window with nothing restored reports
    // that position as its opacity.
    void SetUpOpacitySlider(const SliderScale& scale) override { slider = scale.start; }
    int OpacityPosition() const override { return slider; }
    void SetAlpha(int value) override { alpha = value; }
    void SetTopmost(bool on) override { topmost = on; }
    std::optional<std::u16string> RunLogFileDialog() override { return dialogAnswer; }
    void ShowAboutBox() override {}
    void OpenHistory() override {
        ++historyOpens;
        history.open = true;
    }
    void RefreshHistory() override {}
    void PutOnClipboard(std::u16string_view) override {}

    void AddMenuSeparator() override {}
    void AddMenuItem(unsigned, std::u16string_view, std::u16string_view) override {}
    void CheckMenuItem(unsigned id, bool checked) override { checks[id] = checked; }
    void SetPartyName(int member, std::u16string_view name) override {
        party.at(static_cast<std::size_t>(member - 1)) = name;
    }
    void SetOpacityPosition(int position) override { slider = position; }
    std::optional<ScreenRect> WindowFrame() const override { return frame; }
    void MoveWindowTo(ScreenPoint corner) override {
        // The new frame is worked out in full before it is assigned, so Width() and Height() still
        // come from the old one. A move to (700, 20) gives {700, 20, 1340, 420}.
        frame = {corner.x, corner.y, corner.x + frame.Width(), corner.y + frame.Height()};
        // Counted separately from the frame, because a move to the place the window already has
        // would not show in the frame.
        ++moves;
    }
    std::vector<ScreenRect> ScreenWorkAreas() const override { return screens; }
    std::optional<HistoryLayout> ReadHistoryLayout() const override { return history; }
    void RestoreHistoryLayout(const HistoryLayout& layout) override {
        history = layout;
        // Restoring a layout does not open the window. Only OpenHistory sets open again, so a test
        // can tell a history that was really reopened from one whose saved flag was merely copied.
        history.open = false;
    }

    std::array<std::u16string, 5> party;
    std::u16string logPath;
    std::vector<std::u16string> messages;
    bool beat = false;
    std::map<int, bool> enabled;
    std::map<int, std::u16string> captions{{IDC_TOPMOST, std::u16string(kTopmostOff)},
                                           {IDC_PARTY_LOCK, std::u16string(kPartyLockOff)}};
    bool partyEnabled = true;
    int slider = 0;
    int alpha = 0;
    bool topmost = false;
    // Empty until a test sets it, and the dialog then returns no path.
    std::optional<std::u16string> dialogAnswer;
    int historyOpens = 0;
    HistoryLayout history;
    std::map<unsigned, bool> checks;
    ScreenRect frame = kStartFrame;
    int moves = 0;
    std::vector<ScreenRect> screens{kScreen};
};

// Holds a letter outside ASCII, so a message passes only if it carries the path through unharmed.
constexpr char16_t kLocation[] = u"/home/나/.config/tallowick/tallowick.ini";

// Stands in for the settings file. An empty optional means no file, which is not the same as a
// file with no bytes. The counters tell a save that was skipped from one that wrote the same text
// again.
class CFakeSettings final : public IMeterSettings {
  public:
    std::u16string Location() const override { return kLocation; }
    ReadResult Read(std::size_t limit) override {
        ++reads;
        if (!file)
            return {};
        // Hands over at most one byte more than the limit. The reader can then tell a file of
        // exactly the limit from a longer one without being given all of it. The error goes along
        // with the bytes, but only when a file exists.
        return {true, file->substr(0, limit + 1), readError};
    }
    std::string Write(std::string_view bytes) override {
        // Counted before the error is looked at, so failed tries count as well. A failed try
        // leaves the old content as it was.
        ++writes;
        if (!writeError.empty())
            return writeError;
        file = std::string(bytes);
        return {};
    }
    std::string Remove() override {
        ++removes;
        file.reset();
        return {};
    }
    // Reads the stored text back through the real parser, so tests compare values and do not
    // depend on the layout of the file.
    MeterSettings Values() const { return ParseSettingsFile(file.value_or("")).values; }

    std::optional<std::string> file;
    std::string readError;
    std::string writeError;
    int reads = 0;
    int writes = 0;
    int removes = 0;
};

// The strings hold what a line of "key = value" text could easily lose: an equals sign inside a
// value, a leading # or backslash, spaces at both ends, and an empty name between filled ones.
// Both window places lie on kScreen, so a start with these settings accepts them.
MeterSettings EverythingSet() {
    MeterSettings s;
    s.logPath = u"/게임/Chat = 로그.log";
    s.partyNames = {u"가 = 나", u"#둘", u"", u"\\넷", u" 다섯 "};
    s.partyLocked = true;
    s.opacity = 45;
    s.topmost = true;
    s.meterCorner = ScreenPoint{300, 200};
    s.history.frame = ScreenRect{1000, 100, 1400, 500};
    s.history.open = true;
    s.history.fights = {{30, 120, 60, 60, 70, 55}, {kFightTotal, false}};
    s.history.combatants = {{100, 80, 60, 60, 90, 40}, {kMemberName, false}};
    return s;
}

// One run of the program. The controller is built from the two fakes, so they are declared first
// and are destroyed after it.
struct Window {
    CFakeControls controls;
    CFakeSettings settings;
    std::optional<CMeterController> controller;
    // Kept apart from construction so that a test can first fill in the file, the screens or an
    // error. What is to be restored must be in place before this call.
    void Start() {
        controller.emplace(controls, &settings);
        controller->OnInitDialog();
    }
    // Calls the handler whether or not the controller asked for a beat. Tests therefore check
    // controls.beat on its own to see that a real window would have been woken.
    void Beats(int count) {
        for (int i = 0; i < count; ++i)
            controller->OnBeat();
    }
};

// Looks for a part of the message, so the wording around it can change without breaking the tests.
bool Mentions(const std::u16string& message, std::u16string_view text) {
    return message.find(text) != std::u16string::npos;
}

// ---- Off by default ----

TEST(MeterSettings, OffByDefaultWritesNothing) {
    Window w;
    w.Start();
    w.controls.party[0] = u"가";
    // The change is reported in both ways, by the general notice and by a button's own handler.
    // Neither may start a save while remembering is off.
    w.controller->OnSettingChanged();
    w.controller->OnTopmostToggle();
    w.Beats(20);
    w.controller->OnClosing();
    EXPECT_FALSE(w.controller->IsChecked(IDM_REMEMBER));
    EXPECT_FALSE(w.controls.beat) << "no wakeup for settings nobody keeps";
    EXPECT_EQ(w.settings.writes, 0);
    EXPECT_EQ(w.settings.removes, 0);
    EXPECT_FALSE(w.settings.file);
    EXPECT_TRUE(w.controls.messages.empty());
}

TEST(MeterSettings, WithoutAStoreTheItemDoesNothing) {
    CFakeControls controls;
    // Built without a settings store. The toggle then has nowhere to save to and must stay
    // unchecked, without an error.
    CMeterController controller(controls);
    controller.OnInitDialog();
    controller.OnRememberToggle();
    EXPECT_FALSE(controller.IsChecked(IDM_REMEMBER));
    EXPECT_TRUE(controls.messages.empty());
}

TEST(MeterSettings, TheMenuItemIsCheckableAndNextToTheHistory) {
    const auto entries = CMeterController::MenuEntries(CMeterController::MenuPlace::OwnMenu,
                                                       [](int id) { return std::u16string(StringTableText(id)); });
    // Must stop the test on failure: with fewer than two entries, back() or size() - 2 below would
    // reach outside the list.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.back().id, IDM_REMEMBER);
    EXPECT_EQ(entries.back().text, u"설정 기억(&R)");
    EXPECT_TRUE(entries.back().checkable);
    EXPECT_EQ(entries[entries.size() - 2].id, IDM_COPY_LAST_FIGHT);
    // Runs up to the entry before the last one. Writing i + 1 < size() instead of i < size() - 1
    // avoids an unsigned wraparound on an empty list.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        EXPECT_FALSE(entries[i].checkable) << i;
}

// ---- On, and each change saved ----

TEST(MeterSettings, TurningOnWritesAtOnce) {
    Window w;
    w.Start();
    // Set without a call to OnSettingChanged. The name still has to reach the file, so the first
    // save must read the controls at that moment and not rely on changes reported earlier.
    w.controls.party[1] = u"둘째";
    ASSERT_TRUE(w.controller->OnSysCommand(IDM_REMEMBER));
    EXPECT_TRUE(w.controller->IsChecked(IDM_REMEMBER));
    EXPECT_TRUE(w.controls.checks[IDM_REMEMBER]);
    // No beat has run yet, so this write came from the command itself and did not wait for the
    // delay.
    EXPECT_EQ(w.settings.writes, 1);
    EXPECT_EQ(w.settings.Values().partyNames[1], u"둘째");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(w.settings.Values().meterCorner, (ScreenPoint{kStartFrame.left, kStartFrame.top}));
    EXPECT_TRUE(w.controls.messages.empty());
}

// One kind of change for the shared test below. expect makes the same change to the settings a
// fresh window would save, which gives the full content the file should have.
struct ChangeCase {
    const char* name;
    std::function<void(Window&)> change; // what the player does, and the window reports
    std::function<void(MeterSettings&)> expect;
};

const ChangeCase kChanges[] = {
    {"party_name_typed",
     [](Window& w) {
         // Typing takes two steps here, since the fake field sends no notice of its own. The
         // buttons further down need only their handler, which changes the setting and marks it
         // for saving.
         w.controls.party[4] = u"다섯째";
         w.controller->OnSettingChanged();
     },
     [](MeterSettings& s) { s.partyNames[4] = u"다섯째"; }},
    {"party_locked", [](Window& w) { w.controller->OnPartyLockToggle(); },
     [](MeterSettings& s) { s.partyLocked = true; }},
    {"topmost", [](Window& w) { w.controller->OnTopmostToggle(); }, [](MeterSettings& s) { s.topmost = true; }},
    {"opacity",
     [](Window& w) {
         w.controls.slider = 88;
         w.controller->ApplyOpacity();
     },
     [](MeterSettings& s) { s.opacity = 88; }},
    {"log_file_chosen",
     [](Window& w) {
         // The answer must be in place before OnFindFile, which asks for it during the call.
         w.controls.dialogAnswer = u"C:\\게임\\Chat.log";
         w.controller->OnFindFile();
     },
     [](MeterSettings& s) { s.logPath = u"C:\\게임\\Chat.log"; }},
    {"window_moved",
     [](Window& w) {
         w.controls.MoveWindowTo({700, 20});
         w.controller->OnSettingChanged();
     },
     [](MeterSettings& s) { s.meterCorner = ScreenPoint{700, 20}; }},
    {"history_opened", [](Window& w) { w.controller->OnHistory(); },
     [](MeterSettings& s) { s.history.open = true; }},
    {"history_columns",
     [](Window& w) {
         // The history window changes its own layout, and the controller learns of it only through
         // the general notice. The layout stays marked as closed, so this case also shows that
         // columns are saved for a window that is not open.
         w.controls.history.frame = ScreenRect{5, 6, 405, 306};
         w.controls.history.combatants = {{1, 2, 3, 4, 5, 6}, {kMemberDeaths, true}};
         w.controller->OnSettingChanged();
     },
     [](MeterSettings& s) {
         s.history.frame = ScreenRect{5, 6, 405, 306};
         s.history.combatants = {{1, 2, 3, 4, 5, 6}, {kMemberDeaths, true}};
     }},
};

class SettingsChange : public testing::TestWithParam<ChangeCase> {};

// Follows one change from the notice to the file: the change asks for the beat, the beats count
// down the delay, the last one writes, and the beat is let go.
TEST_P(SettingsChange, IsSavedWithinTheDelay) {
    Window w;
    w.Start();
    w.controller->OnRememberToggle();
    // Turning the setting on has already written once, so the counts below start at 1. The beat
    // must be off here, or its being on after the change would prove nothing.
    ASSERT_EQ(w.settings.writes, 1);
    ASSERT_FALSE(w.controls.beat);

    GetParam().change(w);
    EXPECT_TRUE(w.controls.beat) << "the save is due on the beat";
    // One beat short of the delay nothing may be written yet. The single beat after it must write,
    // which pins the delay to exactly kSaveDelayBeats.
    w.Beats(CMeterController::kSaveDelayBeats - 1);
    EXPECT_EQ(w.settings.writes, 1) << "a burst of changes is saved once";
    w.Beats(1);
    EXPECT_EQ(w.settings.writes, 2);
    EXPECT_FALSE(w.controls.beat) << "no wakeup once it is saved";

    MeterSettings expected;
    // A saved file holds the window's corner even if the player never moved it, so the expected
    // settings need (50, 60) in the cases that leave the window alone.
    expected.meterCorner = w.controls.frame.left == 700 ? ScreenPoint{700, 20}
                                                         : ScreenPoint{kStartFrame.left, kStartFrame.top};
    // The opacity is likewise read from the slider, which set-up left at its start position.
    expected.opacity = kOpacityStart;
    GetParam().expect(expected);
    // Compares all the settings at once, so a change that also disturbs another field fails here.
    EXPECT_EQ(w.settings.Values(), expected);

    // Nothing changed since: nothing more is written, at close either.
    w.controller->OnSettingChanged();
    // The notice came but the values equal those last saved. A full delay and a close must both
    // find nothing to write.
    w.Beats(CMeterController::kSaveDelayBeats);
    w.controller->OnClosing();
    EXPECT_EQ(w.settings.writes, 2);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// within the suite. A new row in the table has to keep to that.
INSTANTIATE_TEST_SUITE_P(Changes, SettingsChange, testing::ValuesIn(kChanges),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(MeterSettings, ClosingSavesAChangeNotYetSaved) {
    Window w;
    w.Start();
    w.controller->OnRememberToggle();
    w.controls.party[0] = u"마지막";
    w.controller->OnSettingChanged();
    // No beat runs between the change and the close, so the second write can only come from
    // OnClosing.
    w.controller->OnClosing();
    EXPECT_EQ(w.settings.writes, 2);
    EXPECT_EQ(w.settings.Values().partyNames[0], u"마지막");
    EXPECT_FALSE(w.controls.beat);
}

TEST(MeterSettings, TheSaveRidesTheRunningBeat) {
    Window w;
    // A real file, because the controller is given a path to read and not a fake of the log. It
    // must exist before OnStart, and the test expects no error message.
    const fs::path log = fs::temp_directory_path() / "tallowick_settings_beat.log";
    { std::ofstream(log) << ""; }
    w.Start();
    w.controls.logPath = log.u16string();
    w.controller->OnRememberToggle();
    w.controller->OnStart();
    w.controller->OnTopmostToggle();
    w.Beats(CMeterController::kSaveDelayBeats);
    // One write from turning the setting on and one from the topmost change.
    EXPECT_EQ(w.settings.writes, 2);
    // Polling the log and the delayed save share one beat. When the save is done the beat may stop
    // only if the poll does not need it either.
    EXPECT_TRUE(w.controls.beat) << "the poll goes on";
    EXPECT_TRUE(w.controller->IsTimerRunning(TIMER_POLL));
    EXPECT_TRUE(w.controls.messages.empty());
    fs::remove(log);
}

// ---- Off ----

TEST(MeterSettings, TurningOffDeletesTheFileAndSaysWhere) {
    Window w;
    // The file is there before Start, so remembering is on from the beginning with no write of its
    // own. That is why the count further down can be 0.
    w.settings.file = FormatSettingsFile(EverythingSet(), {});
    w.Start();
    ASSERT_TRUE(w.controller->IsChecked(IDM_REMEMBER));
    // Leaves only what turning off says to be counted.
    w.controls.messages.clear();
    w.controller->OnTopmostToggle(); // a save due, then dropped
    w.controller->OnRememberToggle();
    EXPECT_FALSE(w.controller->IsChecked(IDM_REMEMBER));
    EXPECT_FALSE(w.controls.checks[IDM_REMEMBER]);
    EXPECT_FALSE(w.settings.file);
    EXPECT_EQ(w.settings.removes, 1);
    ASSERT_EQ(w.controls.messages.size(), 1u);
    EXPECT_TRUE(Mentions(w.controls.messages[0], kLocation));
    EXPECT_FALSE(w.controls.beat);
    // Long enough for the dropped save to have fallen due. Had it survived the toggle, it would
    // have created the file again here, and closing could do the same.
    w.Beats(CMeterController::kSaveDelayBeats);
    w.controller->OnClosing();
    EXPECT_EQ(w.settings.writes, 0);
    EXPECT_FALSE(w.settings.file);
}

// ---- Restored at start ----

TEST(MeterSettings, AStartWithAFileRestoresEverything) {
    Window w;
    const MeterSettings saved = EverythingSet();
    w.settings.file = FormatSettingsFile(saved, {});
    w.Start();
    EXPECT_TRUE(w.controller->IsChecked(IDM_REMEMBER));
    EXPECT_TRUE(w.controls.checks[IDM_REMEMBER]);
    EXPECT_EQ(w.controls.logPath, saved.logPath);
    // The restored log path alone has to make the Start button usable, without a new choice in the
    // dialog.
    EXPECT_TRUE(w.controls.enabled[IDC_START]);
    EXPECT_FALSE(w.controller->IsTimerRunning(TIMER_POLL)) << "the player still presses Start";
    EXPECT_EQ(w.controls.party, saved.partyNames);
    EXPECT_EQ(w.controls.captions[IDC_PARTY_LOCK], kPartyLockOn);
    EXPECT_FALSE(w.controls.partyEnabled);
    EXPECT_EQ(w.controls.captions[IDC_TOPMOST], kTopmostOn);
    EXPECT_TRUE(w.controls.topmost);
    EXPECT_EQ(w.controls.slider, 45);
    // Setting the slider does not make the window see-through by itself, so the alpha value must
    // be applied as well.
    EXPECT_EQ(w.controls.alpha, OpacityAlpha(45));
    EXPECT_EQ(w.controls.frame.left, 300);
    EXPECT_EQ(w.controls.frame.top, 200);
    EXPECT_EQ(w.controls.history.frame, saved.history.frame);
    EXPECT_EQ(w.controls.history.fights, saved.history.fights);
    EXPECT_EQ(w.controls.history.combatants, saved.history.combatants);
    // The fake clears the open flag when a layout is restored, so this count shows that the
    // controller opened the window, and did so once.
    EXPECT_EQ(w.controls.historyOpens, 1);
    EXPECT_TRUE(w.controls.messages.empty());
    // Restoring goes through the same controls a player would change. None of it may count as a
    // change, or each start would rewrite the file.
    EXPECT_EQ(w.settings.writes, 0);
    EXPECT_FALSE(w.controls.beat);
    // What was restored is what the file holds: closing writes nothing.
    w.controller->OnClosing();
    EXPECT_EQ(w.settings.writes, 0);
}

TEST(MeterSettings, KeepsUnknownKeysOnSave) {
    Window w;
    // Holds an unknown key in a known section and a key in an unknown section. Both must survive
    // with their section names when a save writes the file anew.
    w.settings.file = "[meter]\nparty1 = 가\nskin = 밤\n[later]\nk = v\n";
    w.Start();
    w.controller->OnTopmostToggle();
    w.Beats(CMeterController::kSaveDelayBeats);
    ASSERT_EQ(w.settings.writes, 1);
    const ParsedSettings parsed = ParseSettingsFile(*w.settings.file);
    EXPECT_EQ(parsed.unknown,
              (std::vector<UnknownSetting>{{"meter", "skin", "밤"}, {"later", "k", "v"}}));
    EXPECT_TRUE(parsed.values.topmost);
    EXPECT_EQ(parsed.values.partyNames[0], u"가");
}

// ---- Off-screen ----

struct PlaceCase {
    const char* name;
    std::vector<ScreenRect> screens;
    ScreenPoint saved;
    bool moved;
};

// The first limit is how much of the window can still be reached. At x = 1860 a strip of 60
// remains on the 1920 wide screen and the place is kept; at 1900 only 20 remain and it is refused.
// At y = 1036 only 4 remain. At y = -30 most of the window would show, but its top edge lies above
// the screen, so that is refused too. Negative x is fine if a second screen covers it.
const PlaceCase kPlaces[] = {
    {"on_screen", {kScreen}, {300, 200}, true},
    {"right_edge_still_reachable", {kScreen}, {1920 - 60, 200}, true},
    {"past_the_right_edge", {kScreen}, {1920 - 20, 200}, false},
    {"below_the_screen", {kScreen}, {300, 1040 - 4}, false},
    {"above_the_screen", {kScreen}, {300, -30}, false},
    {"monitor_gone", {kScreen}, {2500, 100}, false},
    {"second_monitor_left", {kScreen, {-1280, 0, 0, 1024}}, {-1000, 100}, true},
    {"no_screen_known", {}, {300, 200}, false},
};

class OffScreen : public testing::TestWithParam<PlaceCase> {};

TEST_P(OffScreen, FallsBackToTheStartPlace) {
    Window w;
    MeterSettings saved = EverythingSet();
    saved.meterCorner = GetParam().saved;
    // The history window gets the same corner with a size of 400 by 300, so both windows are
    // expected to meet the same fate in each case.
    saved.history.frame = ScreenRect{GetParam().saved.x, GetParam().saved.y, GetParam().saved.x + 400,
                                     GetParam().saved.y + 300};
    w.settings.file = FormatSettingsFile(saved, {});
    // Must be set before Start, where the saved places are checked against the screens.
    w.controls.screens = GetParam().screens;
    w.Start();
    if (GetParam().moved) {
        EXPECT_EQ(w.controls.frame.left, GetParam().saved.x);
        EXPECT_EQ(w.controls.frame.top, GetParam().saved.y);
        EXPECT_EQ(w.controls.history.frame, saved.history.frame);
    } else {
        // The frame alone would not show a move away and back, so the number of moves is checked
        // too.
        EXPECT_EQ(w.controls.moves, 0);
        EXPECT_EQ(w.controls.frame, kStartFrame);
        EXPECT_FALSE(w.controls.history.frame) << "opens beside the meter";
    }
    EXPECT_EQ(w.controls.party, saved.partyNames) << "the rest is restored all the same";

    // Shown where the toolkit puts a window by itself (the middle of the
    // screen, say), it reports the move: the file stays as it is.
    if (!GetParam().moved)
        w.controls.MoveWindowTo({400, 300});
    // Has to come after the toolkit's own move. The place the window has at this call counts as
    // its starting point, so the notice that follows finds no change by the player.
    w.controller->OnWindowShown();
    w.controller->OnSettingChanged();
    w.Beats(CMeterController::kSaveDelayBeats);
    EXPECT_EQ(w.settings.writes, 0);
    // The player's own move is saved.
    w.controls.MoveWindowTo({410, 320});
    w.controller->OnSettingChanged();
    w.Beats(CMeterController::kSaveDelayBeats);
    EXPECT_EQ(w.settings.writes, 1);
    EXPECT_EQ(w.settings.Values().meterCorner, (ScreenPoint{410, 320}));
}

INSTANTIATE_TEST_SUITE_P(Places, OffScreen, testing::ValuesIn(kPlaces),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- A failing save ----

TEST(MeterSettings, AFailingSaveIsSaidOnceAndTriedAgain) {
    Window w;
    w.Start();
    w.settings.writeError = "Read-only file system";
    // The first try happens at once and fails. The setting stays on all the same, so later changes
    // get their chance to be saved.
    w.controller->OnRememberToggle();
    ASSERT_EQ(w.controls.messages.size(), 1u);
    EXPECT_TRUE(Mentions(w.controls.messages[0], kLocation));
    EXPECT_TRUE(Mentions(w.controls.messages[0], u"Read-only file system"));
    EXPECT_TRUE(w.controller->IsChecked(IDM_REMEMBER));

    // The toggles go on, off, on. After the second one the values are back where they began, yet a
    // write is still tried, because no save has succeeded so far. With the first try that makes 1
    // + 3 = 4.
    for (int change = 0; change < 3; ++change) {
        w.controller->OnTopmostToggle();
        w.Beats(CMeterController::kSaveDelayBeats);
    }
    EXPECT_EQ(w.settings.writes, 4) << "each change tries again";
    EXPECT_EQ(w.controls.messages.size(), 1u) << "and says nothing more";

    // The fifth try succeeds, which also ends the silence about failures. The next error must
    // therefore give a second message.
    w.settings.writeError.clear();
    w.controller->OnTopmostToggle();
    w.Beats(CMeterController::kSaveDelayBeats);
    EXPECT_EQ(w.settings.writes, 5);
    EXPECT_TRUE(w.settings.file);

    // Once a save has worked, a new failure is news again.
    w.settings.writeError = "No space left on device";
    w.controller->OnTopmostToggle();
    w.Beats(CMeterController::kSaveDelayBeats);
    ASSERT_EQ(w.controls.messages.size(), 2u);
    EXPECT_TRUE(Mentions(w.controls.messages[1], u"No space left on device"));
}

// ---- Damaged files ----

struct DamagedStartCase {
    const char* name;
    std::string file;
    // Kept to plain ASCII, since the test prints them by narrowing character by character when a
    // check fails.
    std::vector<std::u16string> named; // what the one message names
};

std::vector<DamagedStartCase> DamagedStarts() {
    // The first case has two bad values, and one message must name both. The last is longer than
    // the limit by the length of its first two lines, so even the cut-off read of limit + 1 bytes
    // shows that it is too large.
    return {
        {"bad_values", "[meter]\nparty1 = 가\nopacity = 500\ntopmost = 예\n", {u"meter.opacity", u"meter.topmost"}},
        {"binary", std::string("[meter]\nparty1 = 가\n\x00\xFF\x01\n", 22), {u"line 3"}},
        {"too_large", "[meter]\nparty1 = 가\n" + std::string(kSettingsFileMaxBytes, '#'), {u"1 MB"}},
    };
}

class DamagedStart : public testing::TestWithParam<DamagedStartCase> {};

TEST_P(DamagedStart, StartsSaysOnceAndLeavesTheFile) {
    Window w;
    w.settings.file = GetParam().file;
    w.Start();
    EXPECT_TRUE(w.controller->IsChecked(IDM_REMEMBER));
    ASSERT_EQ(w.controls.messages.size(), 1u);
    for (const std::u16string& name : GetParam().named)
        EXPECT_TRUE(Mentions(w.controls.messages[0], name)) << std::string(name.begin(), name.end());
    EXPECT_TRUE(Mentions(w.controls.messages[0], kLocation));
    // Opacity 500 and the unreadable topmost value must leave the defaults in place, not the
    // nearest allowed value.
    EXPECT_EQ(w.controls.slider, kOpacityStart);
    EXPECT_FALSE(w.controls.topmost);

    w.Beats(CMeterController::kSaveDelayBeats);
    w.controller->OnClosing();
    EXPECT_EQ(w.settings.writes, 0) << "untouched until the player changes something";
    // Compares the raw bytes. Neither the delay nor the close may tidy up a damaged file by
    // itself, so the player can still mend it by hand.
    EXPECT_EQ(w.settings.file, GetParam().file);

    w.controls.party[2] = u"셋";
    w.controller->OnSettingChanged();
    w.Beats(CMeterController::kSaveDelayBeats);
    EXPECT_EQ(w.settings.writes, 1);
    const ParsedSettings rewritten = ParseSettingsFile(*w.settings.file);
    // The first real change writes the whole file anew from the values in use, so the damaged
    // parts are gone afterwards.
    EXPECT_TRUE(rewritten.unreadable.empty());
    EXPECT_EQ(rewritten.values.partyNames[2], u"셋");
    EXPECT_EQ(w.controls.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStart, testing::ValuesIn(DamagedStarts()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(MeterSettings, GoodValuesOfADamagedFileAreUsed) {
    Window w;
    // In UTF-8 the byte C3 must be followed by one from 80 to BF, and 28 is not, so party2 is not
    // valid text. The loss must stop at that line: party3 after it is still read, as is party1
    // before the bad opacity.
    w.settings.file = "[meter]\nparty1 = 가\nopacity = 500\nparty2 = \xC3\x28\nparty3 = 다\n";
    w.Start();
    EXPECT_EQ(w.controls.party[0], u"가");
    EXPECT_EQ(w.controls.party[1], u"");
    EXPECT_EQ(w.controls.party[2], u"다");
}

TEST(MeterSettings, AnUnreadableFileStartsWithDefaults) {
    Window w;
    // A file must exist for the error to matter, because the fake returns early without one and
    // the controller would see an ordinary first start.
    w.settings.file = "";
    w.settings.readError = "Permission denied";
    w.Start();
    ASSERT_EQ(w.controls.messages.size(), 1u);
    EXPECT_TRUE(Mentions(w.controls.messages[0], u"Permission denied"));
    EXPECT_TRUE(Mentions(w.controls.messages[0], kLocation));
    // After a failed read the defaults must not be saved over a file whose content is unknown.
    EXPECT_EQ(w.settings.writes, 0);
}

} // namespace
