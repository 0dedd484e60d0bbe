// The shipped programs started from a folder full of planted DLLs, as from a
// downloads folder: copies of a DLL that leaves a marker when it is mapped lie
// beside both executables under the names Windows looks up beside a program,
// and that folder is the current folder too. The window is driven from this
// process through its main paths (start-up, the open-file dialog, a running
// meter, close) and the companion replays a log; no copy may be loaded. The
// window's event log and icons are read from here, another process, as a
// screen reader or an automation tool would.
#include "cp949_log_writer.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace tallowick::test;
using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

// The names of DLLs that Windows looks up beside a program.
// clang-format off
const wchar_t* const kPlantedNames[] = {
    L"version", L"uxtheme", L"dwmapi", L"propsys", L"profapi", L"cryptbase", L"winmm",
    L"msimg32", L"textshaping", L"windowscodecs", L"explorerframe", L"oleacc", L"dbghelp",
    L"userenv", L"wtsapi32", L"secur32", L"sspicli", L"ntmarta", L"bcrypt", L"riched20",
    L"usp10", L"mpr", L"netapi32", L"dxgi", L"d3d11",
    // The common controls and the open-file dialog with the shell DLLs it
    // brings: Wine resolves their imports in the program's folder first.
    L"comctl32", L"comdlg32", L"shell32", L"shlwapi", L"shcore",
};
// clang-format on

const std::wstring kStamp = L"2026.12.15 20:13:05 : ";
std::wstring Damage(const std::wstring& amount) {
    return kStamp + L"고블린에게 " + amount + L"의 대미지를 줬습니다.";
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A message to a window of another process, which must not hang the test.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result))
        return -1;
    return static_cast<LRESULT>(result);
}

// The event log's rows as another process reads them: LB_GETTEXTLEN, LB_GETTEXT.
std::vector<std::wstring> RemoteListRows(HWND list) {
    std::vector<std::wstring> rows;
    const LRESULT count = Send(list, LB_GETCOUNT);
    for (LRESULT row = 0; row < count; ++row) {
        const LRESULT length = Send(list, LB_GETTEXTLEN, static_cast<WPARAM>(row));
        std::wstring text(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, L'\0');
        const LRESULT copied =
            Send(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
        rows.push_back(text);
    }
    return rows;
}

std::wstring RemoteText(HWND window) {
    wchar_t text[1024] = {};
    Send(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return text;
}

// The first visible top-level window of process `pid` that `accept` takes.
HWND FindProcessWindow(DWORD pid, const std::function<bool(HWND)>& accept) {
    struct Search {
        DWORD pid;
        const std::function<bool(HWND)>* accept;
        HWND found;
    } search{pid, &accept, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s.pid || !IsWindowVisible(window) || !(*s.accept)(window))
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A program started in `folder` (its current folder too); ended if still running.
class CChildProcess {
  public:
    CChildProcess(const fs::path& exe, const std::wstring& arguments, const fs::path& folder,
                  HANDLE output = nullptr) {
        std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (output != nullptr) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = output;
            startup.hStdError = output;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        }
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, output != nullptr, 0,
                            nullptr, folder.c_str(), &startup, &m_info))
            m_info = {};
    }
    ~CChildProcess() {
        if (m_info.hProcess == nullptr)
            return;
        if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_info.hProcess, 1);
            WaitForSingleObject(m_info.hProcess, 5000);
        }
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const { return m_info.hProcess != nullptr; }
    DWORD Id() const { return m_info.dwProcessId; }
    // The exit code once it ends within `timeoutMs`, else -1.
    long Wait(int timeoutMs) const {
        if (WaitForSingleObject(m_info.hProcess, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(m_info.hProcess, &code);
        return static_cast<long>(code);
    }

  private:
    PROCESS_INFORMATION m_info{};
};

class PlantedDllTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   (L"tallowick-planted-" + std::to_wstring(GetCurrentProcessId()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        for (const fs::path& exe : {fs::path(TALLOWICK_EXE), fs::path(TALLOWICK_CLI_EXE)})
            fs::copy_file(exe, m_folder / exe.filename());
        for (const wchar_t* name : kPlantedNames)
            fs::copy_file(PLANTED_DLL, m_folder / (std::wstring(name) + L".dll"));
        m_log = m_folder / L"Chat.log";
        AppendCp949Lines(m_log, {Damage(L"1,000"), Damage(L"250")});
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The planted copies that some process mapped.
    std::vector<std::wstring> Markers() const {
        std::vector<std::wstring> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            if (entry.path().extension() == L".loaded")
                found.push_back(entry.path().filename().wstring());
        return found;
    }

    fs::path m_folder;
    fs::path m_log;
};

} // namespace

// The marker DLL works: loaded on purpose, it leaves its marker. Without this
// the tests below would pass whatever the programs did.
TEST_F(PlantedDllTest, MarkerShowsALoad) {
    const fs::path copy = m_folder / L"marker-check.dll";
    fs::copy_file(PLANTED_DLL, copy);
    EXPECT_EQ(LoadLibraryW(copy.c_str()), nullptr); // it refuses, after leaving the marker
    EXPECT_EQ(Markers(), std::vector<std::wstring>{L"marker-check.dll.loaded"});
}

TEST_F(PlantedDllTest, WindowLoadsNoneAndItsLogReadsFromAnotherProcess) {
    CChildProcess window(m_folder / fs::path(TALLOWICK_EXE).filename(), L"", m_folder);
    ASSERT_TRUE(window.Started());
    HWND meter = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            meter = FindProcessWindow(window.Id(),
                                      [](HWND w) { return RemoteText(w) == L"Tallowick"; });
            return meter != nullptr;
        },
        30000))
        << "no window; planted DLLs loaded: " << ::testing::PrintToString(Markers());

    // The icons that the window set at start-up, as another process asks for them.
    EXPECT_NE(Send(meter, WM_GETICON, ICON_BIG), 0);
    EXPECT_NE(Send(meter, WM_GETICON, ICON_SMALL), 0);

    // The real open-file dialog picks the log; Start follows it.
    PostMessageW(GetDlgItem(meter, IDC_FIND_FILE), BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            dialog = FindProcessWindow(window.Id(), [&](HWND w) {
                return GetWindow(w, GW_OWNER) == meter && FileNameField(w) != nullptr;
            });
            return dialog != nullptr;
        },
        20000));
    Send(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_log.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return RemoteText(GetDlgItem(meter, IDC_LOG_PATH)) == m_log; }, 10000));
    PostMessageW(GetDlgItem(meter, IDC_START), BM_CLICK, 0, 0);

    // The first poll takes the last line; later lines follow.
    const HWND log = GetDlgItem(meter, IDC_LOG_LIST);
    ASSERT_TRUE(WaitUntil([&] { return Send(log, LB_GETCOUNT) == 1; }, 10000));
    AppendCp949Lines(m_log, {Damage(L"7"), kStamp + L"1,200만큼의 경험치를 얻었습니다."});
    ASSERT_TRUE(WaitUntil([&] { return Send(log, LB_GETCOUNT) == 3; }, 10000));
    EXPECT_EQ(RemoteListRows(log),
              (std::vector<std::wstring>{Damage(L"250"), Damage(L"7"),
                                         kStamp + L"1,200만큼의 경험치를 얻었습니다."}));
    EXPECT_EQ(Send(log, LB_GETCURSEL), 2);

    // Close, as from the caption's close box; the program ends.
    PostMessageW(meter, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(window.Wait(20000), 0);
    EXPECT_EQ(Markers(), std::vector<std::wstring>{});
}

TEST_F(PlantedDllTest, CompanionLoadsNone) {
    const fs::path outputPath = m_folder / L"replay.out";
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    const HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    {
        CChildProcess replay(m_folder / fs::path(TALLOWICK_CLI_EXE).filename(), L"replay Chat.log",
                             m_folder, output);
        CloseHandle(output);
        ASSERT_TRUE(replay.Started());
        EXPECT_EQ(replay.Wait(30000), 0);
    }
    std::string replayed;
    std::getline(std::ifstream(outputPath, std::ios::binary), replayed);
    EXPECT_EQ(replayed.rfind("{\"totals\":[1250,", 0), 0u) << replayed;
    EXPECT_EQ(Markers(), std::vector<std::wstring>{});
}
