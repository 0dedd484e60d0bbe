// The user's commands, sent as messages to the real Win32 window: the run
// states, the error box, the clocks, the two toggles, the opacity slider,
// the party names and the log path. After each case the controls are read
// back by message.
#include "brindlecast_dlg.h"
#include "dialog_probe.h"
#include "meter_commands.h"
#include "resource_ids.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

using namespace tallowick;
using namespace tallowick::test;
using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitCommonControlsOnce();
        m_hWnd = m_dlg.Create();
        ASSERT_NE(m_hWnd, nullptr);
        m_dlg.SetLogFileDialog([this](HWND owner) {
            m_fileDialogOwner = owner;
            return m_choice;
        });
    }
    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }

    CBrindlecastDlg m_dlg;
    HWND m_hWnd = nullptr;
    std::optional<std::wstring> m_choice;
    HWND m_fileDialogOwner = nullptr;
};

class CTempFolder {
  public:
    CTempFolder()
        : m_path(fs::temp_directory_path() / ("tallowick-" + std::to_string(GetCurrentProcessId()) +
                                              "-" + std::to_string(GetTickCount64()))) {
        fs::create_directories(m_path);
    }
    ~CTempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

  private:
    fs::path m_path;
};

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& testCase) const {
        return testCase.param.name;
    }
};

struct RunCase {
    const char* name;
    std::vector<const char*> steps;
    bool pathShown;
    bool startEnabled;
    bool stopEnabled;
    bool polling;
};

class RunStates : public CommandsTest, public ::testing::WithParamInterface<RunCase> {};

// Each step is a click or a timer tick; the expected state follows the last step.
TEST_P(RunStates, ButtonsPathAndPoll) {
    const RunCase& c = GetParam();
    CTempFolder folder;
    int filesMade = 0, failures = 0;
    std::wstring confirmed;
    CModalAnswerer errorBoxes(
        [](HWND box) {
            SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
            return true;
        },
        {m_hWnd});

    for (const std::string step : c.steps) {
        if (step == "cancel") {
            m_choice.reset();
            Click(m_hWnd, IDC_FIND_FILE);
        } else if (step == "choose") {
            const fs::path file = folder.Path() / ("Chat" + std::to_string(++filesMade) + ".log");
            std::ofstream(file).put('\n');
            m_choice = confirmed = file.wstring();
            Click(m_hWnd, IDC_FIND_FILE);
            EXPECT_EQ(m_fileDialogOwner, m_hWnd);
        } else if (step == "delete") {
            fs::remove(*m_choice);
        } else if (step == "start") {
            Click(m_hWnd, IDC_START);
        } else if (step == "stop") {
            Click(m_hWnd, IDC_STOP);
        } else if (step == "fail") {
            ++failures;
            SendMessageW(m_hWnd, WM_TIMER, TIMER_POLL, 0); // the poll cannot open the file
        }
    }

    EXPECT_EQ(ItemText(m_hWnd, IDC_LOG_PATH), c.pathShown ? confirmed : L"");
    EXPECT_EQ(IsWindowEnabled(Item(IDC_START)) != FALSE, c.startEnabled);
    EXPECT_EQ(IsWindowEnabled(Item(IDC_STOP)) != FALSE, c.stopEnabled);
    EXPECT_EQ(m_dlg.IsTimerRunning(TIMER_POLL), c.polling);
    EXPECT_EQ(errorBoxes.Answered(), failures);
}

#define STALLED "choose", "delete", "start", "fail"
INSTANTIATE_TEST_SUITE_P(
    Steps, RunStates,
    ::testing::Values(
        RunCase{"idle_file_dialog_cancelled", {"cancel"}, false, false, false, false},
        RunCase{"ready", {"choose"}, true, true, false, false},
        RunCase{"ready_another_file", {"choose", "choose"}, true, true, false, false},
        RunCase{"ready_dialog_cancelled", {"choose", "cancel"}, true, true, false, false},
        RunCase{"running", {"choose", "start"}, true, false, true, true},
        RunCase{"running_start_reenabled_by_a_file",
                {"choose", "start", "choose"},
                true,
                true,
                true,
                true},
        RunCase{"running_cancelled_dialog_keeps_start_disabled",
                {"choose", "start", "cancel"},
                true,
                false,
                true,
                true},
        RunCase{"running_again_from_start_reenabled",
                {"choose", "start", "choose", "start"},
                true,
                false,
                true,
                true},
        RunCase{"ready_after_stop", {"choose", "start", "stop"}, true, true, false, false},
        RunCase{"ready_after_stop_from_start_reenabled",
                {"choose", "start", "choose", "stop"},
                true,
                true,
                false,
                false},
        RunCase{"stalled", {STALLED}, true, false, true, false},
        RunCase{"stalled_start_reenabled_by_a_file", {STALLED, "choose"}, true, true, true, false},
        RunCase{"stalled_start_reenabled_before_the_failure",
                {"choose", "start", "choose", "delete", "fail"},
                true,
                true,
                true,
                false},
        RunCase{
            "running_again_from_stalled", {STALLED, "choose", "start"}, true, false, true, true},
        RunCase{"ready_after_stop_from_stalled", {STALLED, "stop"}, true, true, false, false}),
    CaseName());
#undef STALLED

TEST_F(CommandsTest, ErrorBoxIsOwnedPlainAndHasOneOkButton) {
    std::wstring caption, text;
    HWND owner = nullptr;
    bool okOnly = false;
    CModalAnswerer answerer(
        [&](HWND box) {
            caption = WindowText(box);
            owner = GetWindow(box, GW_OWNER);
            okOnly = GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr &&
                     GetDlgItem(box, IDNO) == nullptr;
            for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
                if (WindowText(c).find(L"파일을") != std::wstring::npos)
                    text = WindowText(c);
            }
            SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
            return true;
        },
        {m_hWnd});

    m_dlg.ShowError(u"파일을 열 수 없습니다 & <b>1</b>", u"오류 & 제목");

    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(caption, L"오류 & 제목");
    EXPECT_EQ(text, L"파일을 열 수 없습니다 & <b>1</b>");
    EXPECT_EQ(owner, m_hWnd);
    EXPECT_TRUE(okOnly);
}

// A tick of clock timer 2 + s advances slot s's time row and no other row.
TEST_F(CommandsTest, ClockTimerAdvancesItsOwnSlot) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::vector<std::wstring> before = ListRows(Item(IDC_DPS_LIST));
        SendMessageW(m_hWnd, WM_TIMER, TIMER_CLOCK_BASE + slot, 0);
        const std::vector<std::wstring> after = ListRows(Item(IDC_DPS_LIST));
        ASSERT_EQ(after.size(), 12u);
        for (std::size_t row = 0; row < after.size(); ++row) {
            if (static_cast<int>(row) == 2 * slot) {
                EXPECT_EQ(after[row], L"0.1초") << slot;
            } else if (static_cast<int>(row) != 2 * slot + 1) {
                EXPECT_EQ(after[row], before[row]) << slot << " row " << row;
            }
        }
    }
}

enum class Toggle { Topmost, PartyLock };

bool IsOn(HWND dialog, Toggle toggle) {
    if (toggle == Toggle::Topmost)
        return IsTopmost(dialog);
    int locked = 0;
    for (int id = IDC_PARTY1; id < IDC_PARTY1 + kPartySize; ++id)
        locked += IsWindowEnabled(GetDlgItem(dialog, id)) ? 0 : 1;
    return locked == kPartySize;
}

struct ToggleCase {
    const char* name;
    Toggle toggle;
    bool startOn;
    std::u16string caption; // set before the click; empty keeps the button's own
    bool expectedOn;
};

class Toggles : public CommandsTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(Toggles, DecideByTheWholeCaption) {
    const ToggleCase& c = GetParam();
    const int id = c.toggle == Toggle::Topmost ? IDC_TOPMOST : IDC_PARTY_LOCK;
    const std::u16string_view off = c.toggle == Toggle::Topmost ? kTopmostOff : kPartyLockOff;
    const std::u16string_view on = c.toggle == Toggle::Topmost ? kTopmostOn : kPartyLockOn;
    RECT before{};
    GetWindowRect(m_hWnd, &before);
    if (c.startOn)
        Click(m_hWnd, id);
    ASSERT_EQ(IsOn(m_hWnd, c.toggle), c.startOn);
    if (!c.caption.empty())
        SetDlgItemTextW(m_hWnd, id, ToWide(c.caption == u"-" ? u"" : c.caption).c_str());

    Click(m_hWnd, id);

    EXPECT_EQ(ItemText(m_hWnd, id), ToWide(c.expectedOn ? on : off));
    EXPECT_EQ(IsOn(m_hWnd, c.toggle), c.expectedOn);
    RECT after{};
    GetWindowRect(m_hWnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after)); // the window neither moves nor resizes
    EXPECT_TRUE(IsWindowVisible(m_hWnd));
}

INSTANTIATE_TEST_SUITE_P(
    Captions, Toggles,
    ::testing::Values(
        ToggleCase{"topmost_off_turns_on", Toggle::Topmost, false, u"", true},
        ToggleCase{"topmost_pressed_twice", Toggle::Topmost, true, u"", false},
        ToggleCase{"topmost_off_caption_with_a_space_acts_as_on", Toggle::Topmost, true,
                   u"항상위 설정 ", false},
        ToggleCase{"topmost_unrelated_caption_acts_as_on", Toggle::Topmost, true, u"Toggle", false},
        ToggleCase{"topmost_empty_caption_while_off_stays_off", Toggle::Topmost, false, u"-",
                   false},
        ToggleCase{"lock_off_turns_on", Toggle::PartyLock, false, u"", true},
        ToggleCase{"lock_pressed_twice", Toggle::PartyLock, true, u"", false},
        ToggleCase{"lock_off_caption_with_a_space_acts_as_on", Toggle::PartyLock, true,
                   u"파티원 입력 완료 ", false},
        ToggleCase{"lock_unrelated_caption_acts_as_on", Toggle::PartyLock, true, u"Toggle", false},
        ToggleCase{"lock_empty_caption_while_off_stays_off", Toggle::PartyLock, false, u"-",
                   false}),
    CaseName());

// ---- Opacity ----

struct SliderCase {
    const char* name;
    std::vector<int> positions; // TBM_SETPOS each, then WM_HSCROLL from the slider
    int alpha;
};

class SliderPositions : public CommandsTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderPositions, OpacityFollowsTheScrollEvent) {
    const HWND slider = Item(IDC_OPACITY);
    for (const int position : GetParam().positions) {
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
        SendMessageW(m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                     reinterpret_cast<LPARAM>(slider));
    }
    EXPECT_EQ(WindowAlpha(m_hWnd), GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SliderPositions,
    ::testing::Values(SliderCase{"p40", {40}, 102}, SliderCase{"p50", {50}, 127},
                      SliderCase{"p60", {60}, 153}, SliderCase{"p80", {80}, 204},
                      SliderCase{"p90", {90}, 229}, SliderCase{"p100", {100}, 255},
                      SliderCase{
                          "away_and_back_to_70_gives_the_start_up_alpha", {40, 100, 70}, 178},
                      SliderCase{"below_the_range_stops_at_40", {10}, 102},
                      SliderCase{"above_the_range_stops_at_100", {130}, 255}),
    CaseName());

struct KeyCase {
    const char* name;
    std::vector<WPARAM> keys;
    int position;
    int alpha;
};

class SliderKeys : public CommandsTest, public ::testing::WithParamInterface<KeyCase> {};

// Keys move the thumb; the trackbar's own scroll event changes the opacity at once.
TEST_P(SliderKeys, OpacityFollowsAtOnce) {
    const HWND slider = Item(IDC_OPACITY);
    SetFocus(slider);
    for (const WPARAM key : GetParam().keys) {
        SendMessageW(slider, WM_KEYDOWN, key, 0);
        SendMessageW(slider, WM_KEYUP, key, 0);
    }
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), GetParam().position);
    EXPECT_EQ(WindowAlpha(m_hWnd), GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SliderKeys,
    ::testing::Values(
        KeyCase{"left_one_down_truncated", {VK_LEFT}, 69, 175},
        KeyCase{"right_one_up_truncated", {VK_RIGHT}, 71, 181},
        KeyCase{"page_up", {VK_PRIOR}, 60, 153}, // page up moves a horizontal trackbar left
        KeyCase{"page_down", {VK_NEXT}, 80, 204}, KeyCase{"home_40_percent", {VK_HOME}, 40, 102},
        KeyCase{"end_fully_opaque", {VK_END}, 100, 255},
        KeyCase{"home_then_pages_back_to_70", {VK_HOME, VK_NEXT, VK_NEXT, VK_NEXT}, 70, 178}),
    CaseName());

TEST_F(CommandsTest, ReleasingTheSliderAppliesItsPosition) {
    const HWND slider = Item(IDC_OPACITY);
    SendMessageW(slider, TBM_SETPOS, TRUE, 90); // no scroll event
    ASSERT_EQ(WindowAlpha(m_hWnd), 178);
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 12345);

    NMHDR released{slider, static_cast<UINT_PTR>(IDC_OPACITY),
                   static_cast<UINT>(NM_RELEASEDCAPTURE)};
    SendMessageW(m_hWnd, WM_NOTIFY, IDC_OPACITY, reinterpret_cast<LPARAM>(&released));

    EXPECT_EQ(WindowAlpha(m_hWnd), 229);
    EXPECT_EQ(GetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT), 0);
}

TEST_F(CommandsTest, ScrollFromAnotherSourceChangesNothing) {
    SendMessageW(Item(IDC_OPACITY), TBM_SETPOS, TRUE, 40);
    SendMessageW(m_hWnd, WM_HSCROLL, TB_THUMBTRACK, 0);
    SendMessageW(m_hWnd, WM_HSCROLL, TB_THUMBTRACK, reinterpret_cast<LPARAM>(Item(IDC_LOG_LIST)));
    EXPECT_EQ(WindowAlpha(m_hWnd), 178);
}

// ---- What the meter reads ----

TEST_F(CommandsTest, PartyNamesReadWhileLocked) {
    const std::vector<std::vector<std::wstring>> cases = {
        {L"키라", L"전사킴", L"", L"", L""},
        {L"가", L"나나", L"다다다", L"Ab", L"아이온"},
        {L" 키라", L"키라 ", L"", L"a b", L""},
    };
    for (const auto& names : cases) {
        for (int member = 1; member <= kPartySize; ++member)
            SendMessageW(
                Item(IDC_PARTY1 + member - 1), WM_SETTEXT, 0,
                reinterpret_cast<LPARAM>(names[static_cast<std::size_t>(member - 1)].c_str()));
        if (!IsOn(m_hWnd, Toggle::PartyLock))
            Click(m_hWnd, IDC_PARTY_LOCK);
        ASSERT_TRUE(IsOn(m_hWnd, Toggle::PartyLock));
        std::u16string name = u"stale";
        for (int member = 1; member <= kPartySize; ++member) {
            m_dlg.ReadPartyName(member, name);
            EXPECT_EQ(ToWide(name), names[static_cast<std::size_t>(member - 1)]);
        }
        Click(m_hWnd, IDC_PARTY_LOCK);
    }
}

// A file chosen in a deep folder must still be found: the path is never cut.
TEST_F(CommandsTest, LogPathReadWhole) {
    for (const auto& [folder, length] :
         std::vector<std::pair<std::wstring, std::size_t>>{{L"C:\\", 20},
                                                           {L"C:\\", 99},
                                                           {L"C:\\", 100},
                                                           {L"C:\\a\\b\\c\\d\\e\\f\\g\\h\\", 300},
                                                           {L"C:\\게임\\채팅 기록\\", 120}}) {
        const std::wstring path = folder + std::wstring(length - folder.size() - 4, L'a') + L".log";
        m_choice = path;
        Click(m_hWnd, IDC_FIND_FILE);
        EXPECT_EQ(ItemText(m_hWnd, IDC_LOG_PATH), path);
        EXPECT_EQ(m_dlg.ReadLogPath().wstring(), path);
    }
}

} // namespace

namespace {

// The mouse on the trackbar: press on the thumb, drag it to the right end,
// let go. The trackbar's own scroll events and its release notification
// carry the position to the window.
TEST_F(CommandsTest, OpacityFollowsAThumbDrag) {
    const HWND slider = Item(IDC_OPACITY);
    RECT thumb{}, client{};
    SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    GetClientRect(slider, &client);
    const int y = (thumb.top + thumb.bottom) / 2;
    SendMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((thumb.left + thumb.right) / 2, y));
    SendMessageW(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.right - 1, y));
    SendMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 1, y));

    const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    EXPECT_GT(position, 70);
    EXPECT_EQ(WindowAlpha(m_hWnd), position * 255 / 100);
}

// The event log keeps every row's text in order (without the line feed, which
// is not shown), selects the newest and scrolls it into view.
TEST_F(CommandsTest, EventLogFollowsTheNewestRow) {
    const HWND log = Item(IDC_LOG_LIST);
    for (int row = 0; row < 299; ++row) {
        const std::u16string text = u"줄 " + std::u16string(1, static_cast<char16_t>(u'0' + row % 10)) + u"\n";
        m_dlg.AppendLogLine(CLogLineText(text));
    }
    m_dlg.AppendLogLine(CLogLineText(u"끝나지 않은 줄")); // a last line without its line feed

    EXPECT_EQ(SendMessageW(log, LB_GETCOUNT, 0, 0), 300);
    EXPECT_EQ(SendMessageW(log, LB_GETCURSEL, 0, 0), 299);
    const std::vector<std::wstring> rows = ListRows(log);
    ASSERT_EQ(rows.size(), 300u);
    EXPECT_EQ(rows[0], L"줄 0");
    EXPECT_EQ(rows[298], L"줄 8");
    EXPECT_EQ(rows[299], L"끝나지 않은 줄");
    RECT client{};
    GetClientRect(log, &client);
    const auto rowHeight = SendMessageW(log, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(rowHeight, 0);
    const auto top = SendMessageW(log, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 0);
    EXPECT_GE(top + client.bottom / rowHeight, 299); // the newest row is in view
}

} // namespace
