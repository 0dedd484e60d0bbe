// The Win32 meter window as it opens: its template, rows, states, layout,
// Tab order, keys, the About item and the About box.
#include "brindlecast_dlg.h"
#include "dialog_probe.h"
#include "dialog_template_builder.h"
#include "meter_commands.h"
#include "meter_template.h"
#include "readout_rows.h"
#include "resource_ids.h"
#include "static_text_fit.h"
#include "tallowick_version.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <winver.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace tallowick;
using namespace tallowick::test;
using namespace tallowick::ui;

namespace {

// GoogleTest builds a new fixture object for each test, so a test may choose a file, start a timer
// or resize the window without changing what the next test finds.
class MeterWindowTest : public ::testing::Test {
  protected:
    // The common controls come first because the template holds a trackbar, and a dialog whose
    // control class isn't registered fails to open. A fatal failure here makes GoogleTest skip the
    // test body, which is why the bodies use m_hWnd without checking it.
    void SetUp() override {
        InitCommonControlsOnce();
        m_hWnd = m_dlg.Create();
        ASSERT_NE(m_hWnd, nullptr);
    }
    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
    // Puts a function that returns a fixed path in place of the file dialog and then clicks the
    // button. The replacement must be set before the click, or the click would ask for a file
    // through whatever dialog was set before. The tests use this to get from the idle state to one
    // where Start can be pressed.
    void ChooseAFile() {
        m_dlg.SetLogFileDialog([](HWND) { return std::optional<std::wstring>(L"C:\\Chat.log"); });
        Click(m_hWnd, IDC_FIND_FILE);
    }

    CBrindlecastDlg m_dlg;
    HWND m_hWnd = nullptr;
};

// As the dialog manager places a control: its origin and its size are each
// converted from dialog units.
RECT DialogRect(HWND dialog, const DlgRect& units) {
    // MapDialogRect scales left and right by the horizontal base unit, and top and bottom by the
    // vertical one, so a width can travel in right and a height in bottom. Rounding makes the
    // order matter: with a base unit 7 pixels wide, x = 1 and cx = 2 become 2 + 4 = 6, while
    // converting their sum 3 in one go would give 5.
    RECT rect{units.x, units.y, units.cx, units.cy};
    MapDialogRect(dialog, &rect);
    return {rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom};
}

RECT RectInParent(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // A null source window means screen coordinates. The count of 2 treats the RECT as two
    // adjacent points, top left and bottom right, so both corners move into the parent's client
    // area.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The template's controls in the order of the window's children: the
// template's, but for each party field's label, which stands right before
// its field so that assistive technology names the field by it.
std::vector<const ControlTemplate*> ChildOrder() {
    std::vector<const ControlTemplate*> order;
    // The first pass keeps the template order and leaves the party labels out. A search with rfind
    // from position 0 can match at the very start alone, so it serves as a prefix test.
    for (const ControlTemplate& item : MeterTemplate().controls)
        if (std::string_view(item.name).rfind("IDC_STATIC_PARTY", 0) != 0)
            order.push_back(&item);
    for (const ControlTemplate& item : MeterTemplate().controls) {
        const std::string_view name(item.name);
        if (name.rfind("IDC_STATIC_PARTY", 0) != 0)
            continue;
        // The label's last character is its member number, so IDC_STATIC_PARTY3 leads to the field
        // IDC_PARTY3. This holds for single digits.
        const std::string field = "IDC_PARTY" + std::string(name.substr(name.size() - 1));
        const auto at = std::find_if(order.begin(), order.end(),
                                     [&](const ControlTemplate* c) { return c->name == field; });
        // Inserting at the field's position pushes the field one place on, which leaves the label
        // right before it. The insertion may invalidate iterators, so the field is searched for
        // again for each label. A label without a field would go to the end.
        order.insert(at, &item);
    }
    return order;
}

} // namespace

TEST_F(MeterWindowTest, StartUpRowsStatesAndOpacity) {
    // The expected rows are UTF-16 views and the list boxes give wide strings, so the rows are
    // converted before the whole lists are compared. A missing, extra or reordered row then fails
    // as well as a changed text.
    std::vector<std::wstring> dps, totals;
    for (const std::u16string_view row : rows::InitialDpsRows())
        dps.push_back(ToWide(row));
    for (const std::u16string_view row : rows::InitialTotalsRows())
        totals.push_back(ToWide(row));
    EXPECT_EQ(ListRows(Item(IDC_DPS_LIST)), dps);
    EXPECT_EQ(ListRows(Item(IDC_TOTAL_LIST)), totals);
    EXPECT_EQ(SendMessageW(Item(IDC_LOG_LIST), LB_GETCOUNT, 0, 0), 0);

    EXPECT_EQ(WindowText(m_hWnd), L"Tallowick");
    EXPECT_EQ(ItemText(m_hWnd, IDC_LOG_PATH), L"");
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_START)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_STOP)));
    for (int id = IDC_PARTY1; id < IDC_PARTY1 + kPartySize; ++id) {
        EXPECT_EQ(ItemText(m_hWnd, id), L"");
        EXPECT_TRUE(IsWindowEnabled(Item(id)));
    }
    EXPECT_EQ(ItemText(m_hWnd, IDC_PARTY_LOCK), ToWide(kPartyLockOff));
    EXPECT_EQ(ItemText(m_hWnd, IDC_TOPMOST), ToWide(kTopmostOff));
    EXPECT_FALSE(IsTopmost(m_hWnd));
    // Steps through each id from the poll timer up to the last slot's clock, TIMER_CLOCK_BASE +
    // kSlotCount - 1, and the failing id is printed.
    for (int id = TIMER_POLL; id < TIMER_CLOCK_BASE + kSlotCount; ++id)
        EXPECT_FALSE(m_dlg.IsTimerRunning(id)) << id;
    // GetFocus answers for the calling thread, which works here because the window was created on
    // the test's own thread.
    EXPECT_EQ(GetFocus(), Item(IDC_FIND_FILE));

    // The alpha goes with the slider's position 70: 70 percent of 255 is 178.5, and the fraction
    // is dropped. A change to the starting opacity has to change both numbers.
    EXPECT_EQ(WindowAlpha(m_hWnd), 178);
    const HWND slider = Item(IDC_OPACITY);
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 40);
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 70);
    EXPECT_EQ(SendMessageW(slider, TBM_GETNUMTICS, 0, 0), 7); // 40 to 100 by 10
    EXPECT_EQ(SendMessageW(slider, TBM_GETLINESIZE, 0, 0), 1);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPAGESIZE, 0, 0), 10);

    // The big and the small icon are expected to be one and the same handle. Two nulls would also
    // be equal, so the next check rules null out.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(m_hWnd, WM_GETICON, ICON_BIG, 0)),
              reinterpret_cast<HICON>(SendMessageW(m_hWnd, WM_GETICON, ICON_SMALL, 0)));
    EXPECT_NE(SendMessageW(m_hWnd, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(m_hWnd, WM_QUERYDRAGICON, 0, 0), 0);
}

// The frame, the font, and every control's class, style and place come from the template.
TEST_F(MeterWindowTest, BuiltFromTheTemplate) {
    const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
    // The masked style is compared with the bit pattern itself, not with zero, because WS_CAPTION
    // is made of two bits, WS_BORDER and WS_DLGFRAME. A window with just one of them would pass a
    // test for nonzero.
    for (const DWORD bit : {DWORD{WS_POPUP}, DWORD{WS_CAPTION}, DWORD{WS_SYSMENU},
                            DWORD{WS_THICKFRAME}, DWORD{WS_MINIMIZEBOX}, DWORD{WS_MAXIMIZEBOX}})
        EXPECT_EQ(static_cast<DWORD>(style) & bit, bit) << std::hex << bit;
    EXPECT_TRUE(GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    LOGFONTW font{};
    ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)),
                         sizeof(font), &font),
              0);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"맑은 고딕");
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_FALSE(font.lfItalic);
    // The dialog manager creates the font with the default character set;
    // the template asks for Hangul after the point size, weight and italic flag.
    const CDialogTemplateBytes bytes(MeterTemplate());
    const auto* raw = reinterpret_cast<const BYTE*>(bytes.Get());
    // The fixed part of an extended dialog template takes 26 bytes, and the empty menu and class
    // names take one zero word each. The caption has 9 letters and a terminator, 20 bytes, so the
    // font data starts at 26 + 4 + 20 = 50. A new caption, or a menu or class name, moves this
    // offset.
    const std::size_t fontAt = 26 + 4 + sizeof(L"Tallowick"); // header, no menu or class, caption
    // Words are stored low byte first, so the second byte is shifted up by 8. The weight 400, for
    // example, lies there as 0x90 followed by 0x01.
    EXPECT_EQ(raw[fontAt] | raw[fontAt + 1] << 8, 8);         // point size
    EXPECT_EQ(raw[fontAt + 2] | raw[fontAt + 3] << 8, 400);   // weight
    EXPECT_EQ(raw[fontAt + 4], 0);                            // not italic
    EXPECT_EQ(raw[fontAt + 5], 129);                          // HANGUL_CHARSET

    RECT client{};
    GetClientRect(m_hWnd, &client);
    // The client rectangle starts at 0,0, so it can be compared directly with the converted
    // template size, without the frame and the caption.
    EXPECT_TRUE(SameRect(client, DialogRect(m_hWnd, {0, 0, 639, 202})));

    struct Expected {
        int id;
        const wchar_t* className;
        LONG set;   // style bits that must be set
        LONG clear; // and that must not be
    };
    // WS_VSCROLL comes and goes with the rows, so it is not looked at here.
    const LONG list = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    // BS_DEFPUSHBUTTON has the value 1 and a plain push button the value 0, so a bit test can tell
    // them apart. Start is the default button although it opens disabled, and the Enter key test
    // depends on that.
    const Expected table[] = {
        {IDC_FIND_FILE, L"Button", WS_TABSTOP, WS_DISABLED | BS_DEFPUSHBUTTON},
        {IDC_START, L"Button", WS_TABSTOP | WS_DISABLED | BS_DEFPUSHBUTTON, 0},
        {IDC_STOP, L"Button", WS_TABSTOP | WS_DISABLED, BS_DEFPUSHBUTTON},
        {IDC_PARTY1, L"Edit", WS_TABSTOP | ES_AUTOHSCROLL, ES_READONLY},
        {IDC_PARTY1 + 4, L"Edit", WS_TABSTOP | ES_AUTOHSCROLL, ES_READONLY},
        {IDC_PARTY_LOCK, L"Button", WS_TABSTOP, 0},
        {IDC_TOPMOST, L"Button", WS_TABSTOP, 0},
        {IDC_OPACITY, L"msctls_trackbar32", WS_TABSTOP | TBS_AUTOTICKS | TBS_BOTH, TBS_VERT},
        {IDC_DPS_LIST, L"ListBox", WS_TABSTOP | list, LBS_SORT},
        {IDC_TOTAL_LIST, L"ListBox", WS_TABSTOP | list, LBS_SORT},
        {IDC_LOG_PATH, L"Edit", ES_READONLY | ES_AUTOHSCROLL, WS_TABSTOP},
        // The event log keeps its texts, for screen readers and other programs.
        {IDC_LOG_LIST, L"ListBox", list,
         WS_TABSTOP | LBS_SORT | LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE},
    };
    for (const Expected& expected : table) {
        const HWND control = Item(expected.id);
        ASSERT_NE(control, nullptr) << expected.id;
        const LONG controlStyle = GetWindowLongW(control, GWL_STYLE);
        EXPECT_EQ(ClassOf(control), expected.className) << expected.id;
        // The whole mask is compared, so each listed bit has to be present. The style is printed
        // in hexadecimal on failure to show which one is missing.
        EXPECT_EQ(controlStyle & expected.set, expected.set)
            << expected.id << std::hex << " " << controlStyle;
        EXPECT_EQ(controlStyle & expected.clear, 0) << expected.id;
        // Fields and lists have a border, which a dialog of today draws as a client edge.
        if (expected.className != std::wstring_view(L"Button") && expected.id != IDC_OPACITY) {
            // Either form of border is accepted, since the plain style bit may have been replaced
            // by the extended one.
            EXPECT_TRUE((controlStyle & WS_BORDER) ||
                        (GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
                << expected.id;
        }
    }

    // Every control in template order (but the party labels), at its place in dialog units.
    HWND control = GetWindow(m_hWnd, GW_CHILD);
    // The window's children and the expected order are walked in step, one sibling for each
    // template entry. An extra, missing or swapped control therefore shows up as a wrong id at the
    // first place where the two differ.
    for (const ControlTemplate* child : ChildOrder()) {
        const ControlTemplate& item = *child;
        ASSERT_NE(control, nullptr) << item.name;
        EXPECT_EQ(GetDlgCtrlID(control), item.id) << item.name;
        const RECT actual = RectInParent(control), expected = DialogRect(m_hWnd, item.rect);
        EXPECT_TRUE(SameRect(actual, expected))
            << item.name << ": " << actual.left << "," << actual.top << "," << actual.right << ","
            << actual.bottom << " instead of " << expected.left << "," << expected.top << ","
            << expected.right << "," << expected.bottom;
        if (item.kind == ControlKind::Static) {
            // The template text is char16_t and a window text is wchar_t. Both are 16 bits wide on
            // Windows, so copying unit by unit keeps the Korean text whole.
            EXPECT_EQ(
                WindowText(control),
                std::wstring(item.text, item.text + std::char_traits<char16_t>::length(item.text)));
        }
        control = GetWindow(control, GW_HWNDNEXT);
    }
    // After the last template entry no sibling may be left, so a control that the template doesn't
    // describe fails here.
    EXPECT_EQ(control, nullptr);
}

// Every static text, wrapped at its box's width, fits in its box: no row is
// cut off, the note's long lines included.
TEST_F(MeterWindowTest, StaticLinesFitTheirBoxes) {
    HWND control = GetWindow(m_hWnd, GW_CHILD);
    for (const ControlTemplate* child : ChildOrder()) {
        const ControlTemplate& item = *child;
        if (item.kind == ControlKind::Static) {
            RECT client{};
            GetClientRect(control, &client);
            const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
            // The client rectangle starts at 0,0, so its right edge is the width to wrap at and
            // its bottom the height available. The control's own font is used, as a different one
            // would break the lines elsewhere.
            const SIZE size = WrappedTextSize(font, WindowText(control), client.right);
            EXPECT_LE(size.cx, client.right) << item.name;
            EXPECT_LE(size.cy, client.bottom) << item.name;
        }
        // This step is taken for non-static controls too. Inside the condition, it would let the
        // window and the template entry drift apart at the first button.
        control = GetWindow(control, GW_HWNDNEXT);
    }
}

// Each party field comes right after its label among the window's
// children, as the tab order goes: assistive technology names it by it.
TEST_F(MeterWindowTest, PartyFieldsComeRightAfterTheirLabels) {
    const wchar_t* const labels[] = {L"파티원1:", L"파티원2:", L"파티원3:", L"파티원4:", L"파티원5:"};
    for (int member = 0; member < 5; ++member) {
        SCOPED_TRACE(member + 1);
        // GW_HWNDPREV gives the sibling just before the field in the child order, the order that
        // ChildOrder rebuilds from the template.
        const HWND label = GetWindow(Item(IDC_PARTY1 + member), GW_HWNDPREV);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(ClassOf(label), L"Static");
        EXPECT_EQ(WindowText(label), labels[member]);
    }
    // And the tab order of the fields themselves stays.
    for (int member = 0; member + 1 < 5; ++member)
        EXPECT_EQ(GetNextDlgTabItem(m_hWnd, Item(IDC_PARTY1 + member), FALSE),
                  Item(IDC_PARTY1 + member + 1));
}

// The changes are in pixels and are added to the window's outer size as it opened. A negative
// number shrinks the window.
struct ResizeCase {
    const char* name;
    int widthChange;
    int heightChange;
};

class MeterWindowResize : public MeterWindowTest,
                          public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(MeterWindowResize, MovesNoControl) {
    std::vector<RECT> before;
    // Positions are taken relative to the parent's client area, so they stay comparable whatever
    // happens to the window's frame.
    for (HWND c = GetWindow(m_hWnd, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        before.push_back(RectInParent(c));
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    // A large reduction could go below zero: a window 600 pixels wide with a change of -700 would
    // ask for -100. The lower bound turns that into 1.
    const int width = std::max(1, int(window.right - window.left) + GetParam().widthChange);
    const int height = std::max(1, int(window.bottom - window.top) + GetParam().heightChange);
    // SWP_NOMOVE makes the two zeros for the position count for nothing, and SWP_NOZORDER does the
    // same for the null window to insert after.
    SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);

    std::size_t index = 0;
    for (HWND c = GetWindow(m_hWnd, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        EXPECT_TRUE(SameRect(RectInParent(c), before[index++])) << GetDlgCtrlID(c);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MeterWindowResize,
                         ::testing::Values(ResizeCase{"enlarged", 500, 300},
                                           ResizeCase{"narrower_than_the_event_log", -700, 0},
                                           ResizeCase{"shrunk_both_ways", -600, -250}),
                         CaseName());

// Tab goes through the tab stops in template order, passing over disabled ones.
TEST_F(MeterWindowTest, TabVisitsTemplateOrder) {
    // The walk starts at the file button and ends there again, so the last entry proves that the
    // order wraps round. Stop is absent because it is disabled in both rounds, and the path and
    // the event log because they are no tab stops.
    const std::vector<int> afterStop = {
        IDC_PARTY1,  IDC_PARTY1 + 1, IDC_PARTY1 + 2, IDC_PARTY1 + 3, IDC_PARTY1 + 4, IDC_PARTY_LOCK,
        IDC_TOPMOST, IDC_OPACITY,    IDC_DPS_LIST,   IDC_TOTAL_LIST, IDC_FIND_FILE};
    // The idle round has to come first, since the file chosen for the second round stays chosen.
    for (const bool ready : {false, true}) {
        if (ready)
            ChooseAFile();
        std::vector<int> expected = afterStop;
        // Start stands right after the file button in the template, so once enabled it becomes the
        // first stop: 12 steps instead of 11.
        if (ready)
            expected.insert(expected.begin(), IDC_START);
        std::vector<int> visited;
        HWND focus = Item(IDC_FIND_FILE);
        for (std::size_t step = 0; step < expected.size(); ++step) {
            // GetNextDlgTabItem works out the next stop without moving the focus, so the result is
            // carried along in a variable.
            focus = GetNextDlgTabItem(m_hWnd, focus, FALSE);
            visited.push_back(GetDlgCtrlID(focus));
        }
        EXPECT_EQ(visited, expected) << (ready ? "ready" : "idle");
    }
}

// The modal loop's keys, through IsDialogMessage as the loop calls it.
TEST_F(MeterWindowTest, EnterPressesStartOnlyWhileItIsEnabled) {
    for (const bool fileChosen : {false, true}) {
        if (fileChosen)
            ChooseAFile();
        SetFocus(Item(IDC_PARTY1));
        // The message is built by hand and given straight to the dialog's key handling. The focus
        // is in an edit field, so Enter goes to the default button and not to a focused one.
        MSG enter{Item(IDC_PARTY1), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        IsDialogMessageW(m_hWnd, &enter);

        EXPECT_EQ(m_dlg.IsTimerRunning(TIMER_POLL), fileChosen);
        EXPECT_EQ(IsWindowEnabled(Item(IDC_STOP)) != FALSE, fileChosen);
        // Start is disabled in both rounds for different reasons: at first no file has been
        // chosen, and afterwards the meter is already running.
        EXPECT_FALSE(IsWindowEnabled(Item(IDC_START)));
        // Enter must not close the window, in particular when the default button is disabled and
        // there is nothing to press.
        EXPECT_TRUE(IsWindowVisible(m_hWnd));
    }
}

enum class CloseBy { Escape, CloseBox };

// Derives from the plain parameterised test and not from MeterWindowTest, because the dialog here
// is opened by DoModal and needs no second window made by Create.
class MeterWindowModal : public ::testing::TestWithParam<CloseBy> {};

TEST_P(MeterWindowModal, EscapeAndTheCloseBoxEndTheDialog) {
    InitCommonControlsOnce();
    CBrindlecastDlg dlg;
    bool wasTallowick = false;
    // The answerer has to exist before DoModal, which doesn't return until the dialog has ended.
    // The keys and commands are posted, not sent, so the callback finishes first and the modal
    // loop itself picks them up.
    CModalAnswerer answerer([&](HWND dialog) {
        wasTallowick = WindowText(dialog) == L"Tallowick";
        if (GetParam() == CloseBy::Escape)
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
        else
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(wasTallowick);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, MeterWindowModal,
                         ::testing::Values(CloseBy::Escape, CloseBy::CloseBox));

// ---- The About item and the About box ----

// After one separator: the About item, then the history's two items
// (history_window_test.cpp).
TEST_F(MeterWindowTest, SystemMenuHasTheAboutItemAfterASeparator) {
    const HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    ASSERT_NE(menu, nullptr);
    // The last four items are About, the history, the copy and 설정 기억, so About stands at the count
    // minus 4. In a menu of 12 items that is position 8, with the separator at 7. Another item
    // added at the end changes this number.
    const int about = GetMenuItemCount(menu) - 4; // then the history, the copy and 설정 기억
    // The position must be at least 1 so that the separator's position, one lower, exists.
    ASSERT_GE(about, 1);
    EXPECT_EQ(GetMenuItemID(menu, about), IDM_ABOUTBOX);
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(about), text, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), ToWide(kIdsAboutBox));
    MENUITEMINFOW separator{};
    separator.cbSize = sizeof(separator);
    separator.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(menu, static_cast<UINT>(about - 1), TRUE, &separator);
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
}

// The command is the raw wParam of WM_SYSCOMMAND, whose low four bits Windows keeps for its own
// use. With these cleared, 0x0013 becomes 0x0010 and opens the box, while 0x0050 stays as it is
// and doesn't.
struct SysCommandCase {
    const char* name;
    WPARAM command;
    bool opensAbout;
};

class AboutBySysCommand : public MeterWindowTest,
                          public ::testing::WithParamInterface<SysCommandCase> {};

TEST_P(AboutBySysCommand, OpensTheAboutBoxByTheMaskedId) {
    int opened = 0;
    CModalAnswerer answerer(
        [&](HWND about) {
            opened += WindowText(about) == L"Tallowick 정보" ? 1 : 0;
            PostMessageW(about, WM_COMMAND, IDOK, 0);
            return true;
        },
        {m_hWnd});
    // SendMessage comes back after the About box has closed, so the count is final on the next
    // line, and the locals captured by reference outlive the callback's use of them.
    SendMessageW(m_hWnd, WM_SYSCOMMAND, GetParam().command, 0);
    EXPECT_EQ(opened, GetParam().opensAbout ? 1 : 0);
    EXPECT_TRUE(IsWindow(m_hWnd));
}

INSTANTIATE_TEST_SUITE_P(Commands, AboutBySysCommand,
                         ::testing::Values(SysCommandCase{"x0013_the_about_item", 0x0013, true},
                                           SysCommandCase{"x0050_the_default", 0x0050, false}),
                         CaseName());

// Another system command takes the window's default handling.
TEST_F(MeterWindowTest, MinimiseIsTheDefaultsAndPaintsTheIcon) {
    // The minimise command is sent, not posted, so the state can be asked for as soon as the call
    // returns.
    SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(m_hWnd));
    SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(m_hWnd));
}

enum class AboutClose { Ok, Escape, CloseBox };

class AboutBoxClose : public MeterWindowTest, public ::testing::WithParamInterface<AboutClose> {};

// The callback gathers what it sees while the box is open and then closes it in the way the
// parameter says. The checks follow once the box has gone, so a failed one can't leave the modal
// loop running.
TEST_P(AboutBoxClose, ShowsItsTemplateCentredOverTheMeterWindow) {
    std::wstring caption, okText;
    std::vector<std::wstring> texts;
    HWND owner = nullptr;
    bool hasIcon = false, meterDisabled = false;
    POINT aboutCentre{}, meterCentre{};
    CModalAnswerer answerer(
        [&](HWND about) {
            caption = WindowText(about);
            owner = GetWindow(about, GW_OWNER);
            meterDisabled = !IsWindowEnabled(m_hWnd);
            okText = ItemText(about, IDOK);
            for (HWND c = GetWindow(about, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
                if (GetDlgCtrlID(c) == IDOK)
                    continue;
                // A static control without an icon answers 0, which separates the picture from the
                // texts. The texts are collected in child order, and the version line is expected
                // first.
                if (SendMessageW(c, STM_GETICON, 0, 0) != 0)
                    hasIcon = true;
                else
                    texts.push_back(WindowText(c));
            }
            RECT a{}, m{};
            GetWindowRect(about, &a);
            GetWindowRect(m_hWnd, &m);
            aboutCentre = {(a.left + a.right) / 2, (a.top + a.bottom) / 2};
            meterCentre = {(m.left + m.right) / 2, (m.top + m.bottom) / 2};
            switch (GetParam()) {
            case AboutClose::Ok:
                PostMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
                break;
            case AboutClose::Escape:
                // The key goes to whichever control has the focus in the box, so it passes through
                // the modal loop's key handling as a typed one would.
                PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
                break;
            case AboutClose::CloseBox:
                PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            }
            return true;
        },
        {m_hWnd});

    SendMessageW(m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);

    // This is fatal because without an answer the collected values would still be at their
    // defaults, and the checks below would say nothing about the box.
    ASSERT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(caption, L"Tallowick 정보");
    EXPECT_EQ(okText, L"확인");
    ASSERT_EQ(texts.size(), 3u); // the version, a line and a note
    // The adjacent literals are joined at compile time, so the version macro has to be a string
    // literal.
    EXPECT_EQ(texts[0], L"Tallowick, 버전 " TALLOWICK_VERSION_SHORT);
    EXPECT_TRUE(hasIcon);
    EXPECT_EQ(owner, m_hWnd);
    EXPECT_TRUE(meterDisabled);
    // The horizontal and vertical distances are added, and 2 pixels in all are allowed. Halving
    // whole numbers drops fractions: edges at 100 and 301 give 200, not 200.5.
    EXPECT_LE(std::abs(aboutCentre.x - meterCentre.x) + std::abs(aboutCentre.y - meterCentre.y), 2);
    // The owner was disabled while the box was open and must accept input again afterwards.
    EXPECT_TRUE(IsWindowEnabled(m_hWnd));
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxClose,
                         ::testing::Values(AboutClose::Ok, AboutClose::Escape,
                                           AboutClose::CloseBox));

// The About box's modal loop dispatches the meter window's timers.
TEST_F(MeterWindowTest, ClocksRunOnWhileTheAboutBoxIsOpen) {
    // The text is read before the clock starts, so a later difference comes from the clock's
    // running.
    const std::wstring start = ListRows(Item(IDC_DPS_LIST))[0];
    bool advancedWhileOpen = false;
    // The limit of 5 seconds keeps a stopped clock from hanging the test: the box is closed
    // anyway, and the check after it fails.
    const ULONGLONG deadline = GetTickCount64() + 5000;
    CModalAnswerer answerer(
        [&](HWND about) {
            advancedWhileOpen = ListRows(Item(IDC_DPS_LIST))[0] != start;
            if (!advancedWhileOpen && GetTickCount64() < deadline)
                return false; // ask again at the next tick
            PostMessageW(about, WM_COMMAND, IDOK, 0);
            return true;
        },
        {m_hWnd});
    // The timer is started before the box opens, because the sending call below blocks the test.
    // From then on the box's own loop is what delivers the timer messages.
    m_dlg.Controller().StartTimer(TIMER_CLOCK_BASE); // the player's clock

    SendMessageW(m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);

    EXPECT_TRUE(advancedWhileOpen);
    EXPECT_EQ(answerer.Answered(), 1);
}

// ---- The resources every executable with the window carries ----

namespace {

// Looks up one string of the version record under 041204b0, which is language 0x0412, Korean, and
// code page 0x04b0, 1200 for Unicode. A missing or empty entry gives an empty string, so the
// comparison fails without a null being read. The value found points into the record, and the
// returned string is a copy.
std::wstring VersionString(const std::vector<BYTE>& record, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041204b0\\") + name;
    if (!VerQueryValueW(record.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    return static_cast<const wchar_t*>(value);
}

} // namespace

TEST(ResourcesTest, IconStringManifestAndVersionRecord) {
    const HMODULE module = GetModuleHandleW(nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(14)),
              nullptr); // RT_GROUP_ICON
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)),
              nullptr); // RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW copies nothing and stores a pointer to the resource
    // itself. That text needn't end in a null, so the string below is built from the returned
    // length.
    const int length = LoadStringW(module, IDS_ABOUTBOX, reinterpret_cast<LPWSTR>(&text), 0);
    EXPECT_EQ(std::wstring(text, static_cast<std::size_t>(std::max(length, 0))),
              ToWide(kIdsAboutBox));

    wchar_t file[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, file, MAX_PATH);
    // The size is 0 when the file has no version record. The vector is then empty, and the next
    // line stops the test before its data is used.
    std::vector<BYTE> record(GetFileVersionInfoSizeW(file, nullptr));
    ASSERT_FALSE(record.empty());
    ASSERT_TRUE(GetFileVersionInfoW(file, 0, static_cast<DWORD>(record.size()), record.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    // The path of a single backslash names the fixed part of the record. The pointer leads into
    // the vector, so the vector must stay unchanged while it is in use.
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    // The version that the build generates from project(VERSION).
    const DWORD versionMS = TALLOWICK_VERSION_MAJOR << 16 | TALLOWICK_VERSION_MINOR;
    // Each half packs two 16-bit numbers, the first in the high word. A version 1.2.3 gives
    // 0x00010002 for the upper half and 0x00030000 for the lower, where the fourth number is 0.
    const DWORD versionLS = TALLOWICK_VERSION_PATCH << 16;
    EXPECT_EQ(fixed->dwFileVersionMS, versionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, versionLS);
    EXPECT_EQ(fixed->dwProductVersionMS, versionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, versionLS);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(VersionString(record, L"FileVersion"), L"" TALLOWICK_VERSION_FULL);
    EXPECT_EQ(VersionString(record, L"ProductVersion"), L"" TALLOWICK_VERSION_FULL);
    EXPECT_EQ(VersionString(record, L"FileDescription"), L"Tallowick");
    // The names are fixed texts in the record and are not compared with the path of the running
    // test executable.
    EXPECT_EQ(VersionString(record, L"InternalName"), L"Tallowick.exe");
    EXPECT_EQ(VersionString(record, L"OriginalFilename"), L"Tallowick.exe");
}

// The Korean texts and the version record are tagged Korean, as the record's
// translation says; the icon and the manifest have no language.
TEST(ResourcesTest, LanguageTags) {
    const HMODULE module = GetModuleHandleW(nullptr);
    // This makes 0x0412, the same language number that the path in VersionString begins with.
    const WORD korean = MAKELANGID(LANG_KOREAN, SUBLANG_DEFAULT);
    const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    struct Case {
        const wchar_t* type;
        int id;
        WORD language;
    };
    // Strings are stored in blocks of 16, and the block number is the id divided by 16, plus 1.
    // For 101 that is 6 + 1 = 7, the block holding 96 to 111, so the tag checked is that of the
    // whole block.
    const Case cases[] = {
        {MAKEINTRESOURCEW(6), IDS_ABOUTBOX / 16 + 1, korean}, // RT_STRING, the block of 101
        {MAKEINTRESOURCEW(16), 1, korean},                    // RT_VERSION
        {MAKEINTRESOURCEW(14), IDR_MAINFRAME, neutral},       // RT_GROUP_ICON
        {MAKEINTRESOURCEW(24), 1, neutral},                   // RT_MANIFEST
    };
    for (const Case& c : cases) {
        std::vector<WORD> languages;
        // The callback must be a plain function pointer, so the lambda captures nothing and the
        // vector travels through the last parameter. Returning TRUE goes on to the next language.
        EnumResourceLanguagesW(
            module, c.type, MAKEINTRESOURCEW(c.id),
            [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) -> BOOL {
                reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&languages));
        // The whole list is compared, so a resource that is missing fails with an empty list, and
        // one that also exists in a second language fails too.
        EXPECT_EQ(languages, std::vector<WORD>{c.language}) << c.id;
    }
}
