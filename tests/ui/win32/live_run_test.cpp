// The Win32 window following a chat log that the test keeps writing in code
// page 949, as the game does, with the window's own timers; and the
// open-file dialog it shows.
#include "brindlecast_dlg.h"
#include "cp949_log_writer.h"
#include "dialog_probe.h"
#include "log_file_dialog.h"
#include "readout_rows.h"
#include "resource_ids.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <filesystem>
#include <fstream>

using namespace tallowick;
using namespace tallowick::test;
using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

const std::wstring kStamp = L"2026.12.15 20:13:05 : ";
std::wstring Damage(const std::wstring& amount) {
    return kStamp + L"고블린에게 " + amount + L"의 대미지를 줬습니다.";
}
std::wstring PartyDamage(const std::wstring& name, const std::wstring& amount) {
    return kStamp + name + L"가 고블린에게 " + amount + L"의 대미지를 주고 기절시켰습니다.";
}
const std::wstring kExperience = kStamp + L"1,200만큼의 경험치를 얻었습니다.";

std::wstring Totals(int slot, std::u16string_view name, std::int64_t total) {
    std::u16string row;
    rows::FormatTotals(slot, name, total, row);
    return ToWide(row);
}

double Seconds(const std::wstring& timeRow) {
    return _wtof(timeRow.c_str());
}

class LiveRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitCommonControlsOnce();
        m_folder =
            fs::temp_directory_path() / ("tallowick-live-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(m_folder);
        m_hWnd = m_dlg.Create();
        m_dlg.SetLogFileDialog(
            [this](HWND) { return std::optional<std::wstring>(m_choice.wstring()); });
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    std::wstring Row(int id, int row) const {
        const auto rows = ListRows(GetDlgItem(m_hWnd, id));
        return row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : L"";
    }
    bool WaitFor(const std::function<bool()>& done) { return PumpUntil(m_hWnd, done, 5000); }
    int LogCount() const {
        return static_cast<int>(SendMessageW(GetDlgItem(m_hWnd, IDC_LOG_LIST), LB_GETCOUNT, 0, 0));
    }
    // Starts following `log`, which holds one line, with the window's poll
    // timer stopped: the test polls by itself. The first poll reads that last
    // line, which counts nothing.
    void StartOnOwnPolls(const fs::path& log) {
        AppendCp949Lines(log, {kStamp + L"접속"});
        m_choice = log;
        Click(m_hWnd, IDC_FIND_FILE);
        Click(m_hWnd, IDC_START);
        m_dlg.Controller().StopTimer(TIMER_POLL);
        m_dlg.Meter().OnTimer(TIMER_POLL);
    }
    int LogSelection() const {
        return static_cast<int>(SendMessageW(GetDlgItem(m_hWnd, IDC_LOG_LIST), LB_GETCURSEL, 0, 0));
    }

    fs::path m_folder;
    fs::path m_choice;
    CBrindlecastDlg m_dlg;
    HWND m_hWnd = nullptr;
};

} // namespace

TEST_F(LiveRunTest, FollowsTheLogAsItGrows) {
    const fs::path log = m_folder / L"Chat.log";
    AppendCp949Lines(log, {Damage(L"1,000"), Damage(L"250")});
    m_choice = log;
    SetDlgItemTextW(m_hWnd, IDC_PARTY1, L"키라");

    Click(m_hWnd, IDC_FIND_FILE);
    Click(m_hWnd, IDC_START);

    // The first poll takes only the last line already in the file.
    ASSERT_TRUE(WaitFor([&] { return Row(IDC_TOTAL_LIST, 0) == Totals(0, {}, 250); }));
    EXPECT_EQ(LogCount(), 1);
    EXPECT_EQ(Row(IDC_LOG_LIST, 0), Damage(L"250"));
    EXPECT_EQ(LogSelection(), 0);
    EXPECT_TRUE(WaitFor([&] { return Seconds(Row(IDC_DPS_LIST, 0)) >= 0.1; }));

    AppendCp949Lines(log, {PartyDamage(L"키라", L"1,234")});
    ASSERT_TRUE(WaitFor([&] { return Row(IDC_TOTAL_LIST, 1) == Totals(1, u"키라", 1234); }));
    EXPECT_EQ(LogCount(), 2);
    EXPECT_EQ(LogSelection(), 1);
    EXPECT_TRUE(WaitFor([&] { return Seconds(Row(IDC_DPS_LIST, 2)) >= 0.1; }));

    // Locked names are still read.
    Click(m_hWnd, IDC_PARTY_LOCK);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_hWnd, IDC_PARTY1)));
    AppendCp949Lines(log, {PartyDamage(L"키라", L"766"), kExperience});
    ASSERT_TRUE(WaitFor(
        [&] { return Row(IDC_TOTAL_LIST, 1) == Totals(1, u"키라", 2000) && LogCount() == 4; }));
    EXPECT_EQ(Row(IDC_LOG_LIST, 3), kExperience);
    EXPECT_EQ(LogSelection(), 3);
    EXPECT_TRUE(WaitFor([&] {
        return !m_dlg.IsTimerRunning(TIMER_CLOCK_BASE) &&
               !m_dlg.IsTimerRunning(TIMER_CLOCK_BASE + 1);
    }));

    // Stop keeps every text; Start begins a new tally with a first poll.
    const auto totalsAtStop = ListRows(GetDlgItem(m_hWnd, IDC_TOTAL_LIST));
    const auto dpsAtStop = ListRows(GetDlgItem(m_hWnd, IDC_DPS_LIST));
    Click(m_hWnd, IDC_STOP);
    EXPECT_EQ(ListRows(GetDlgItem(m_hWnd, IDC_TOTAL_LIST)), totalsAtStop);
    EXPECT_EQ(ListRows(GetDlgItem(m_hWnd, IDC_DPS_LIST)), dpsAtStop);
    EXPECT_EQ(LogCount(), 4);
    AppendCp949Lines(log, {Damage(L"5")});
    Click(m_hWnd, IDC_START);
    ASSERT_TRUE(WaitFor([&] { return Row(IDC_TOTAL_LIST, 0) == Totals(0, {}, 5); }));
    EXPECT_EQ(Row(IDC_LOG_LIST, LogCount() - 1), Damage(L"5"));
}

TEST_F(LiveRunTest, FileChosenWhileRunningKeepsTheTallies) {
    const fs::path first = m_folder / L"Chat.log";
    const fs::path second = m_folder / L"Chat2.log";
    AppendCp949Lines(first, {Damage(L"250")});
    AppendCp949Lines(second, {Damage(L"7"), Damage(L"40")});
    m_choice = first;
    Click(m_hWnd, IDC_FIND_FILE);
    Click(m_hWnd, IDC_START);
    ASSERT_TRUE(WaitFor([&] { return Row(IDC_TOTAL_LIST, 0) == Totals(0, {}, 250); }));

    m_choice = second;
    Click(m_hWnd, IDC_FIND_FILE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_hWnd, IDC_START)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_hWnd, IDC_STOP)));
    EXPECT_TRUE(m_dlg.IsTimerRunning(TIMER_POLL));

    // The new file is read afresh, from its last line; nothing was reset.
    ASSERT_TRUE(WaitFor([&] { return Row(IDC_TOTAL_LIST, 0) == Totals(0, {}, 290); }));
    Click(m_hWnd, IDC_START);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_hWnd, IDC_START)));
    EXPECT_TRUE(m_dlg.IsTimerRunning(TIMER_POLL));
}

// ---- A burst of lines, shown over several polls ----

std::wstring Hit(int amount) {
    return kStamp + L"고블린에게 " + std::to_wstring(amount) + L"의 대미지를 줬습니다.";
}

std::vector<std::wstring> Hits(int first, int last) {
    std::vector<std::wstring> lines;
    for (int amount = first; amount <= last; ++amount)
        lines.push_back(Hit(amount));
    return lines;
}

// What happens after the first poll of a burst that takes several.
enum class Meanwhile { Nothing, MoreLines, Stop };

struct BurstCase {
    const char* name;
    Meanwhile meanwhile;
    std::vector<std::wstring> rows; // the event log at the end
    std::int64_t total;             // the player's total at the end
};

constexpr int kBurst = 2500;
constexpr auto kPerPoll = static_cast<int>(CMeterController::kMaxLinesPerPoll);

std::int64_t SumTo(int last) { return static_cast<std::int64_t>(last) * (last + 1) / 2; }

std::vector<std::wstring> Concat(std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class BurstTest : public LiveRunTest, public ::testing::WithParamInterface<BurstCase> {
  protected:
    // The last row is selected and in view, and the list draws again.
    void ExpectLastRowShown() const {
        const HWND list = GetDlgItem(m_hWnd, IDC_LOG_LIST);
        EXPECT_EQ(LogSelection(), LogCount() - 1);
        RECT client{};
        RECT item{};
        GetClientRect(list, &client);
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(LogCount() - 1),
                     reinterpret_cast<LPARAM>(&item));
        EXPECT_GE(item.top, client.top);
        EXPECT_LT(item.top, client.bottom);
        EXPECT_TRUE(IsWindowVisible(list));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(m_hWnd, IDC_TOTAL_LIST)));
    }
};

// The test polls by itself, one tick at a time: each poll shows at most the
// window's share of lines of a tick, every row in the file's order, with the
// last one selected; the totals at the end are those of all the lines.
TEST_P(BurstTest, EveryRowInOrderAndTheLastSelectedAfterEachPoll) {
    const BurstCase& c = GetParam();
    const fs::path log = m_folder / L"Chat.log";
    StartOnOwnPolls(log);
    ASSERT_EQ(LogCount(), 0);

    AppendCp949Lines(log, Hits(1, kBurst));
    m_dlg.Meter().OnTimer(TIMER_POLL);
    ASSERT_EQ(LogCount(), kPerPoll);
    ExpectLastRowShown();
    if (c.meanwhile == Meanwhile::Stop)
        Click(m_hWnd, IDC_STOP);
    if (c.meanwhile != Meanwhile::Nothing)
        AppendCp949Lines(log, Hits(kBurst + 1, kBurst + 5));

    for (int poll = 0; poll < kBurst / kPerPoll + 2; ++poll) {
        const int before = LogCount();
        m_dlg.Meter().OnTimer(TIMER_POLL);
        EXPECT_LE(LogCount() - before, kPerPoll);
        ExpectLastRowShown();
    }
    EXPECT_EQ(ListRows(GetDlgItem(m_hWnd, IDC_LOG_LIST)), c.rows);
    EXPECT_EQ(Row(IDC_TOTAL_LIST, 0), Totals(0, {}, c.total));
    EXPECT_EQ(m_dlg.Meter().TotalDamage(0), c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Polls, BurstTest,
    ::testing::Values(
        BurstCase{"Alone", Meanwhile::Nothing, Hits(1, kBurst), SumTo(kBurst)},
        // Lines the game writes meanwhile come after the burst's.
        BurstCase{"MoreLinesMeanwhile", Meanwhile::MoreLines, Hits(1, kBurst + 5),
                  SumTo(kBurst + 5)},
        // Stop drops the lines not shown yet (they were read); the next poll
        // is a first poll, of the last line written since, on a zeroed tally.
        BurstCase{"StopMeanwhile", Meanwhile::Stop,
                  Concat(Hits(1, kPerPoll), {Hit(kBurst + 5)}), kBurst + 5}),
    [](const ::testing::TestParamInfo<BurstCase>& c) { return std::string(c.param.name); });

// A poll paints only what it changed in the event log: the rows that came
// into view and the one that lost the highlight, the rest moved up, and the
// scroll bar when its thumb moved. What the list shows, its frame included,
// must be what it shows when painted afresh.
TEST_F(LiveRunTest, EventLogAfterEachPollLooksAsWhenPaintedAfresh) {
    const fs::path log = m_folder / L"Chat.log";
    StartOnOwnPolls(log);
    const HWND list = GetDlgItem(m_hWnd, IDC_LOG_LIST);
    UpdateWindow(m_hWnd);
    for (int poll = 0; poll < 40; ++poll) {
        AppendCp949Lines(log, Hits(2 * poll + 1, 2 * poll + 2));
        m_dlg.Meter().OnTimer(TIMER_POLL);
        UpdateWindow(list);
        const std::vector<std::uint32_t> shown = WindowPixels(list);
        RedrawWindow(list, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        ASSERT_TRUE(shown == WindowPixels(list)) << "after poll " << poll + 1;
    }
}

// ---- The open-file dialog ----

TEST(LogFileDialogTest, FilterOffersLogAndTextFilesThenAll) {
    const std::u16string nulSeparated = NulSeparatedFilter(kLogFileFilter);
    const std::wstring filter(nulSeparated.begin(), nulSeparated.end());
    std::vector<std::wstring> parts;
    for (const wchar_t* part = filter.c_str(); *part != L'\0'; part += wcslen(part) + 1)
        parts.emplace_back(part);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], L"Log Files(*.LOG, *.txt) ");
    EXPECT_EQ(parts[2], L" All Files(*.*)"); // descriptions as written
    EXPECT_EQ(filter.substr(filter.size() - 5),
              std::wstring(L"*.*\0\0", 5)); // an empty entry ends it

    const struct {
        const wchar_t* file;
        bool inLogFiles;
    } cases[] = {{L"Chat.log", true},  {L"CHAT.LOG", true},      {L"notes.txt", true},
                 {L"NOTES.TXT", true}, {L"Chat.log.bak", false}, {L"settings.ini", false},
                 {L"Chat", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PathMatchSpecW(c.file, parts[1].c_str()) != FALSE, c.inLogFiles) << c.file;
        EXPECT_TRUE(PathMatchSpecW(c.file, parts[3].c_str())) << c.file;
    }
}

// The real dialog, answered by typing a path into its file name field.
TEST(LogFileDialogTest, GivesTheConfirmedFileOrNothing) {
    InitCommonControlsOnce();
    const fs::path folder =
        fs::temp_directory_path() / ("tallowick-dialog-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    const fs::path log = folder / L"Chat.log";
    std::ofstream(log).put('\n');
    for (const bool confirm : {true, false}) {
        CModalAnswerer answerer([&](HWND dialog) {
            if (confirm) {
                // The file name field: an edit inside the dialog, the first one found.
                HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
                for (HWND combo = FindWindowExW(dialog, nullptr, L"ComboBoxEx32", nullptr);
                     edit == nullptr && combo;
                     combo = FindWindowExW(dialog, combo, L"ComboBoxEx32", nullptr))
                    edit = FindWindowExW(FindWindowExW(combo, nullptr, L"ComboBox", nullptr),
                                         nullptr, L"Edit", nullptr);
                if (edit == nullptr)
                    edit = FindWindowExW(FindWindowExW(dialog, nullptr, L"ComboBox", nullptr),
                                         nullptr, L"Edit", nullptr);
                SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(log.wstring().c_str()));
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            } else {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            return true;
        });
        const std::optional<std::wstring> chosen = ShowLogFileDialog(nullptr);
        EXPECT_EQ(answerer.Answered(), 1);
        ASSERT_EQ(chosen.has_value(), confirm);
        if (confirm) {
            EXPECT_TRUE(fs::equivalent(fs::path(*chosen), log)) << *chosen;
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
