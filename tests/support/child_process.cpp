/*
 * Starts programs with their output caught in files, and either waits for them or leaves them
 * running until they are stopped. Windows and POSIX each have their own Start, Run and
 * CChildProcess members, while RunProcess at the end is shared: it clears the two files, calls Run
 * and reads them back. A CChildProcess holds the process from its constructor on. StopAndWait
 * forgets it once the child has ended, so a second call gives -1, and the destructor kills and
 * waits for whatever is still held.
 */
#include "child_process.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tallowick::test {

namespace {

// Keeps the child's line ends as they are. A file that cannot be opened, as after a failed start,
// reads as empty.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

#ifdef _WIN32

// The first call only counts the UTF-16 units and the second fills them in. The length is passed
// explicitly, so no terminator is counted; a length of zero is an error to MultiByteToWideChar,
// hence the early return.
std::wstring Widen(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// One argument as the C runtime splits a command line: quoted when it is
// empty or holds blanks or quotes; backslashes doubled only before a quote.
std::wstring QuoteArgument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        // A run of backslashes is held back until the next character shows what it means. Two
        // before a quote become five, four for the pair and one to escape the quote; two before a
        // letter stay two.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L'"';
}

// The handle is inheritable because the child receives it by inheritance. Gives
// INVALID_HANDLE_VALUE when the file cannot be created.
HANDLE CreateCapture(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the child with the creation `flags`; false when it did not start.
bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
           const std::filesystem::path& out, const std::filesystem::path& err, DWORD flags,
           PROCESS_INFORMATION& process) {
    std::wstring commandLine = QuoteArgument(program.wstring());
    for (const std::string& arg : args)
        commandLine += L' ' + QuoteArgument(Widen(arg));

    const HANDLE outFile = CreateCapture(out);
    const HANDLE errFile = CreateCapture(err);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // STARTF_USESTDHANDLES takes all three handles from here, so the child gets no usable standard
    // input.
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    // The process is created only when both files are open. CreateProcessW may write into the
    // command line, so it gets the string's own buffer, and handle inheritance has to be on for
    // the capture files to reach the child.
    const bool started = outFile != INVALID_HANDLE_VALUE && errFile != INVALID_HANDLE_VALUE &&
                         CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        flags, nullptr, nullptr, &startup, &process);
    // The child has its own copies by now, so these are closed whether it started or not.
    for (const HANDLE file : {outFile, errFile})
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    return started;
}

// Waits without a time limit. Exit codes above the range of int turn negative: 0xC0000005 comes
// back as -1073741819.
int Run(const std::filesystem::path& program, const std::vector<std::string>& args,
        const std::filesystem::path& out, const std::filesystem::path& err) {
    PROCESS_INFORMATION process{};
    if (!Start(program, args, out, err, 0, process))
        return -1;
    DWORD status = 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    const bool exited = GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exited ? static_cast<int>(status) : -1;
}

// Sends a Ctrl-C event to the console of process `id`. Such events reach only
// the sender's own console, so this process borrows that one for a moment,
// ignoring the event itself, and lets it go once `id` has exited.
class CBorrowedConsole {
public:
    explicit CBorrowedConsole(DWORD id) {
        // A process can be attached to one console at a time, so its own has to go before
        // AttachConsole can succeed. Ctrl-C is ignored from here on, before SendCtrlC can raise
        // it.
        FreeConsole();
        m_attached = AttachConsole(id) != 0;
        SetConsoleCtrlHandler(nullptr, TRUE);
    }
    // Undoes the constructor in order: the child's console is left before Ctrl-C is heeded again.
    ~CBorrowedConsole() {
        FreeConsole();
        SetConsoleCtrlHandler(nullptr, FALSE);
        AttachConsole(ATTACH_PARENT_PROCESS); // back to a console, when there is one
    }
    // Group 0 means every process on the console, which includes this one while it is attached.
    bool SendCtrlC() const { return m_attached && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); }

private:
    bool m_attached = false;
};

#else

// Gives the child's process id; -1 when it did not start.
pid_t Start(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& out, const std::filesystem::path& err) {
    // The list is complete before pointers into its strings are taken, since growing it later
    // could move them. It must live until posix_spawn returns.
    std::vector<std::string> all = {program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its input meets the end of file at once instead of waiting on the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn returns an error number, zero for success, and does not search PATH.
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : -1;
}

int Run(const std::filesystem::path& program, const std::vector<std::string>& args,
        const std::filesystem::path& out, const std::filesystem::path& err) {
    const pid_t pid = Start(program, args, out, err);
    if (pid < 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated. A child ended by a signal
    // has no exit status and gives -1.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

} // namespace

#ifdef _WIN32

CChildProcess::CChildProcess(const std::filesystem::path& program,
                             const std::vector<std::string>& args, const std::filesystem::path& out,
                             const std::filesystem::path& err) {
    // A console of its own, without a window: a Ctrl-C event sent to it
    // reaches the child and not the processes that share this one's console.
    PROCESS_INFORMATION process{};
    if (Start(program, args, out, err, CREATE_NO_WINDOW, process)) {
        // Only the process handle is kept. While it is open Windows does not reuse the id, which
        // StopAndWait needs to find the console.
        CloseHandle(process.hThread);
        m_process = process.hProcess;
        m_id = process.dwProcessId;
    }
}

CChildProcess::~CChildProcess() {
    if (!m_process)
        return;
    // TerminateProcess returns before the process is gone, so the wait makes sure that it has
    // ended when the destructor returns.
    TerminateProcess(m_process, 1);
    WaitForSingleObject(m_process, INFINITE);
    CloseHandle(m_process);
}

bool CChildProcess::Started() const { return m_process != nullptr; }

int CChildProcess::StopAndWait(int seconds) {
    if (!m_process)
        return -1;
    DWORD status = 0;
    {
        const CBorrowedConsole console(m_id);
        // Each step runs only if the one before it succeeded. On failure m_process stays set, so
        // the destructor still has something to end; on success it is closed and cleared below.
        const bool exited =
            console.SendCtrlC() &&
            WaitForSingleObject(m_process, static_cast<DWORD>(seconds) * 1000) == WAIT_OBJECT_0 &&
            GetExitCodeProcess(m_process, &status);
        if (!exited)
            return -1; // the destructor ends it
    }
    CloseHandle(m_process);
    m_process = nullptr;
    return static_cast<int>(status);
}

#else

CChildProcess::CChildProcess(const std::filesystem::path& program,
                             const std::vector<std::string>& args, const std::filesystem::path& out,
                             const std::filesystem::path& err)
    : m_pid(Start(program, args, out, err)) {}

CChildProcess::~CChildProcess() {
    // This guard matters: kill with -1 would signal every process this user may signal, and with 0
    // its own process group.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    // Collects the killed child, which would otherwise stay behind as a zombie.
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool CChildProcess::Started() const { return m_pid > 0; }

int CChildProcess::StopAndWait(int seconds) {
    if (m_pid <= 0 || kill(m_pid, SIGINT) != 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    pid_t done = 0;
    // With WNOHANG waitpid gives 0 while the child runs, so this polls every 10 ms until the
    // deadline. An interrupted call counts as still running.
    while ((done = waitpid(m_pid, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return -1; // the destructor ends it
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Once collected, the id may go to another process, so the destructor must not signal it. The
    // status is looked at only when waitpid really filled it in.
    m_pid = -1;
    return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& scratch) {
    const std::filesystem::path out = scratch / "stdout";
    const std::filesystem::path err = scratch / "stderr";
    // Files left by an earlier run in the same folder would otherwise pass for the output of a
    // program that did not start. Removing a file that is not there is no error.
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    ProcessResult result;
    result.status = Run(program, args, out, err);
    result.out = Slurp(out);
    result.err = Slurp(err);
    return result;
}

} // namespace tallowick::test
