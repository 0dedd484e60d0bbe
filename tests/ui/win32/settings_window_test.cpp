// The Win32 meter window with a settings file: a start-up with one fills the
// fields, sets the opacity and the topmost band and places both windows; the
// system menu's item shows its check while the settings are remembered.
#include "brindlecast_dlg.h"
#include "dialog_probe.h"
#include "history_dlg.h"
#include "resource_ids.h"
#include "settings_file.h"
#include "settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tallowick;
using namespace tallowick::test;
using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

// Returns the reason for a failure, or an empty string when the bytes were written. The test
// compares against that empty string, and CSettingsFile gets the same function as its writer. An
// existing file is replaced whole, but a missing parent folder is not created.
std::string WriteWhole(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    return file ? std::string() : std::string("cannot write");
}

class SettingsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The opacity control answers TBM_GETPOS, so it is a trackbar: the common control classes
        // must be registered before a dialog that holds one is created.
        InitCommonControlsOnce();
        // The space and the Hangul in the name put both into each path that the tests build under
        // it.
        m_folder = fs::temp_directory_path() / fs::path(u8"tallowick 설정 창");
        // A run that ended before TearDown may have left an ini behind, so the folder starts out
        // empty.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
        fs::remove_all(m_folder);
    }
    bool MenuChecked() const {
        // FALSE asks for the window's own copy of the system menu; TRUE would reset it to the
        // default one and lose the added item.
        return (GetMenuState(GetSystemMenu(m_hWnd, FALSE), IDM_REMEMBER, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }

    fs::path m_folder;
    HWND m_hWnd = nullptr;
};

TEST_F(SettingsWindowTest, AStartWithAFileRestoresBothWindows) {
    const fs::path log = m_folder / "Chat.log";
    { std::ofstream(log) << ""; }
    MeterSettings saved;
    saved.logPath = log.u16string();
    // An equals sign, a leading #, an empty name and a leading backslash could each be mistaken
    // for syntax in a settings file; all five names must come back unchanged.
    saved.partyNames = {u"가 = 나", u"#둘", u"", u"\\넷", u"다섯"};
    saved.partyLocked = true;
    saved.opacity = 45;
    saved.topmost = true;
    saved.meterCorner = ScreenPoint{30, 40};
    saved.history.frame = ScreenRect{150, 120, 550, 420};
    saved.history.open = true;
    // The two lists get different numbers, so a layout restored to the wrong list fails the last
    // two comparisons.
    saved.history.fights = {{40, 130, 70, 50, 90, 60}, {kFightTotal, false}};
    saved.history.combatants = {{110, 90, 50, 50, 70, 40}, {kMemberName, false}};
    const fs::path ini = m_folder / "tallowick.ini";
    ASSERT_EQ(WriteWhole(ini, FormatSettingsFile(saved, {})), "");
    CSettingsFile store(ini, WriteWhole);

    // The dialog holds a pointer to the store, so the store is declared first and outlives it.
    CBrindlecastDlg dlg(&store);
    m_hWnd = dlg.Create();
    ASSERT_NE(m_hWnd, nullptr);

    EXPECT_EQ(ItemText(m_hWnd, IDC_LOG_PATH), log.wstring());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_hWnd, IDC_START)));
    // The restored path enables Start but does not press it: no polling begins by itself.
    EXPECT_FALSE(dlg.IsTimerRunning(TIMER_POLL));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ItemText(m_hWnd, IDC_PARTY1 + i), ToWide(saved.partyNames[static_cast<std::size_t>(i)])) << i;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_hWnd, IDC_PARTY1 + i))) << i;
    }
    // While the names are locked, the button offers the opposite action, editing them.
    EXPECT_EQ(ItemText(m_hWnd, IDC_PARTY_LOCK), L"파티원 이름 수정");
    EXPECT_EQ(SendMessageW(GetDlgItem(m_hWnd, IDC_OPACITY), TBM_GETPOS, 0, 0), 45);
    EXPECT_EQ(WindowAlpha(m_hWnd), OpacityAlpha(45));
    EXPECT_TRUE(IsTopmost(m_hWnd));
    EXPECT_EQ(ItemText(m_hWnd, IDC_TOPMOST), L"항상위 해제");
    RECT frame{};
    GetWindowRect(m_hWnd, &frame);
    EXPECT_EQ(frame.left, 30);
    EXPECT_EQ(frame.top, 40);
    // Nothing here switched remembering on; the file found at start-up is enough. The next test
    // starts without one and expects no check.
    EXPECT_TRUE(MenuChecked());

    CHistoryDlg* history = dlg.History();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->IsOpen());
    RECT historyFrame{};
    GetWindowRect(history->GetSafeHwnd(), &historyFrame);
    EXPECT_EQ(historyFrame.left, 150);
    EXPECT_EQ(historyFrame.top, 120);
    const HistoryLayout layout = history->Layout();
    EXPECT_EQ(layout.fights, saved.history.fights);
    EXPECT_EQ(layout.combatants, saved.history.combatants);
}

TEST_F(SettingsWindowTest, TheMenuItemShowsItsCheck) {
    // The Tallowick subfolder does not exist yet and WriteWhole cannot make it, so it has to be
    // created before the write for the file to appear.
    const fs::path ini = m_folder / "Tallowick" / "tallowick.ini";
    CSettingsFile store(ini, WriteWhole);
    CBrindlecastDlg dlg(&store);
    m_hWnd = dlg.Create();
    ASSERT_NE(m_hWnd, nullptr);
    EXPECT_FALSE(MenuChecked());

    SendMessageW(m_hWnd, WM_SYSCOMMAND, IDM_REMEMBER, 0);
    EXPECT_TRUE(MenuChecked());
    EXPECT_TRUE(fs::exists(ini));

    // Turning it off says where the file was, in a message box.
    CModalAnswerer answerer([](HWND box) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    // This call returns only after the message box has closed, so the answerer must be in place
    // before it.
    SendMessageW(m_hWnd, WM_SYSCOMMAND, IDM_REMEMBER, 0);
    EXPECT_FALSE(MenuChecked());
    EXPECT_FALSE(fs::exists(ini));
    EXPECT_EQ(answerer.Answered(), 1);
}

} // namespace
