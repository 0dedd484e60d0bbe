// The Win32 window's binding of the commands, sent as messages to the real
// window: one walk through Start and Stop, each toggle, the opacity slider;
// and what the window does for the meter: the error box, the clocks, the
// party names and the log path. The controls are read back by message. The
// commands' own rules are tested once for every toolkit, on a fake of the
// controls (tests/ui/meter_controller_test.cpp).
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

// The file dialog's answer fills the path field and enables Start; each of
// Start and Stop disables itself, enables the other and hands it the focus.
TEST_F(CommandsTest, StartAndStopThroughTheButtons) {
    CTempFolder folder;
    const fs::path file = folder.Path() / "Chat.log";
    std::ofstream(file).put('\n');

    Click(m_hWnd, IDC_FIND_FILE); // cancelled
    EXPECT_EQ(m_fileDialogOwner, m_hWnd);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_START)));
    m_choice = file.wstring();
    Click(m_hWnd, IDC_FIND_FILE);
    EXPECT_EQ(ItemText(m_hWnd, IDC_LOG_PATH), file.wstring());
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_START)));

    SetFocus(Item(IDC_START));
    Click(m_hWnd, IDC_START);
    EXPECT_TRUE(m_dlg.IsTimerRunning(TIMER_POLL));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_START)));
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_STOP)));
    EXPECT_EQ(GetFocus(), Item(IDC_STOP));

    m_dlg.Controller().StartTimer(TIMER_CLOCK_BASE + 5);
    Click(m_hWnd, IDC_STOP);
    for (int id = TIMER_POLL; id < TIMER_CLOCK_BASE + kSlotCount; ++id)
        EXPECT_FALSE(m_dlg.IsTimerRunning(id)) << id;
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_START)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_STOP)));
    EXPECT_EQ(GetFocus(), Item(IDC_START));
}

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

// Each toggle pressed twice: on, then off again, with its caption, and the
// window neither moves nor resizes.
TEST_F(CommandsTest, TogglesPressedTwice) {
    for (const Toggle toggle : {Toggle::Topmost, Toggle::PartyLock}) {
        const int id = toggle == Toggle::Topmost ? IDC_TOPMOST : IDC_PARTY_LOCK;
        const std::u16string_view off = toggle == Toggle::Topmost ? kTopmostOff : kPartyLockOff;
        const std::u16string_view on = toggle == Toggle::Topmost ? kTopmostOn : kPartyLockOn;
        RECT before{};
        GetWindowRect(m_hWnd, &before);

        Click(m_hWnd, id);
        EXPECT_EQ(ItemText(m_hWnd, id), ToWide(on));
        EXPECT_TRUE(IsOn(m_hWnd, toggle)) << id;
        Click(m_hWnd, id);
        EXPECT_EQ(ItemText(m_hWnd, id), ToWide(off));
        EXPECT_FALSE(IsOn(m_hWnd, toggle)) << id;

        RECT after{};
        GetWindowRect(m_hWnd, &after);
        EXPECT_TRUE(EqualRect(&before, &after)) << id;
        EXPECT_TRUE(IsWindowVisible(m_hWnd));
    }
}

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
    ::testing::Values(SliderCase{"p40", {40}, 102},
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
        KeyCase{"left_one_down", {VK_LEFT}, 69, 175},
        KeyCase{"page_up_ten_down", {VK_PRIOR}, 60, 153}, // page up moves a horizontal trackbar left
        KeyCase{"home_the_ranges_40_percent", {VK_HOME}, 40, 102}),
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
        m_dlg.Controller().AppendLogLine(CLogLineText(text));
    }
    // A last line without its line feed.
    m_dlg.Controller().AppendLogLine(CLogLineText(u"끝나지 않은 줄"));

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
