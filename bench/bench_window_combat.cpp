// The meter window in combat: the real Qt window follows a chat log that
// another process writes as the game does, and the process's CPU is measured
// over a fixed number of polls.
//
//   build/bench/bench_window_combat [--polls N] [--rate LINES_PER_S]
//   build/bench/bench_window_combat --burst LINES
//
// --rate (default 20 lines a second, for --polls 300 polls, 30 s): four damage
// lines (the player's and party member 1's in turn) and one experience line
// in every five, one line at a time at even intervals. Reports the CPU share
// of one core, the CPU per second of combat and per line shown.
// --burst writes LINES lines at once (four damage lines and one experience
// line in every five) and reports the time until the window shows the last of
// them, and the longest the window kept another thread waiting for an answer
// meanwhile (a blocking call queued to the window's thread every 10 ms).
// With --history the fight history window is open throughout. With --one-fight
// the steady case writes no experience lines: one fight goes on for the
// whole run, the history's selected one, so its chart grows at each poll.
// With --log-rows N the event log already holds N rows when the steady case
// starts, as after some time of play: they are written at once and shown
// first. With --paints
// the steady case also counts the paint events per second of each widget (a
// list's viewport under the list's name) and the area they cover.
//   bench/bench_window_combat.sh BUILD [BUILD_WINDOWS]   (every case, and the baseline)
#include "brindlecast_dlg.h"
#include "history_dlg.h"
#include "list_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tallowick::ui::CBrindlecastDlg;
using tallowick::ui::CListBox;
using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Line `n` of the made-up fight, in code page 949 with CR LF: in every five,
// four damage lines (the player's and the party member's in turn) and an
// experience line; with `oneFight` a fifth damage line instead.
QByteArray Line(long n, bool oneFight = false) {
    static QStringEncoder cp949("CP949");
    const QString stamp = QStringLiteral("2026.12.16 01:%1:%2 : ")
                              .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(n % 60, 2, 10, QLatin1Char('0'));
    QString text;
    if (n % 5 == 4 && !oneFight)
        text = QStringLiteral("1,200만큼의 경험치를 얻었습니다.");
    else if (n % 2 == 0)
        text = QStringLiteral("고블린에게 1,234의 대미지를 줬습니다.");
    else
        text = QStringLiteral("키라가 고블린에게 2,345의 대미지를 주고 기절시켰습니다.");
    return cp949.encode(stamp + text) + "\r\n";
}

// Lines 0 to count - 1 of the made-up fight, as one write.
QByteArray FirstLines(long count) {
    QByteArray bytes;
    for (long n = 0; n < count; ++n)
        bytes += Line(n);
    return bytes;
}

// Counts the paint events that reach each widget, and their area in pixels.
class CPaintCounter final : public QObject {
public:
    struct Count {
        long events = 0;
        long long pixels = 0;
    };
    std::map<QString, Count> counts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QString name = watched->objectName();
            if (name.startsWith(QStringLiteral("qt_scrollarea")) && watched->parent() != nullptr)
                name = watched->parent()->objectName() + QStringLiteral("/") + name;
            if (name.isEmpty() && watched->parent() != nullptr)
                name = watched->parent()->objectName() + QStringLiteral("/") +
                       QString::fromUtf8(watched->metaObject()->className());
            if (name.isEmpty())
                name = QString::fromUtf8(watched->metaObject()->className());
            Count& count = counts[name];
            ++count.events;
            const QRect rect = static_cast<QPaintEvent*>(event)->region().boundingRect();
            count.pixels += static_cast<long long>(rect.width()) * rect.height();
        }
        return false;
    }
};

bool Append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    int polls = 300;
    double rate = 20;
    long burst = 0;
    bool history = false;
    bool paints = false;
    bool oneFight = false;
    long logRows = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--polls") == 0 && i + 1 < argc)
            polls = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc)
            rate = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--burst") == 0 && i + 1 < argc)
            burst = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--history") == 0)
            history = true;
        else if (std::strcmp(argv[i], "--paints") == 0)
            paints = true;
        else if (std::strcmp(argv[i], "--one-fight") == 0)
            oneFight = true;
        else if (std::strcmp(argv[i], "--log-rows") == 0 && i + 1 < argc)
            logRows = std::atol(argv[++i]);
    }
    if (polls <= 0 || rate <= 0 || burst < 0 || logRows < 0) {
        std::fprintf(stderr, "usage: bench_window_combat [--polls N>0] [--rate R>0] "
                             "[--burst LINES] [--history] [--one-fight] [--log-rows N] "
                             "[--paints]\n");
        return 2;
    }

    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    if (!Append(log, "2026.12.16 00:59:59 : \xb0\xd4\xc0\xd3 \xbd\xc3\xc0\xdb\r\n")) {
        std::fprintf(stderr, "bench_window_combat: cannot write %s\n", qPrintable(log));
        return 1;
    }
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(log); });
    dlg.findChild<QLineEdit*>(QStringLiteral("IDC_PARTY1"))->setText(QStringLiteral("키라"));
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) {
        std::fprintf(stderr, "bench_window_combat: the window was not shown\n");
        return 1;
    }
    if (history) {
        dlg.OpenHistory();
        if (!QTest::qWaitForWindowExposed(dlg.History()))
            return 1;
        dlg.activateWindow();
    }
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("IDC_FIND_FILE")), Qt::LeftButton);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("IDC_START")), Qt::LeftButton);
    Wait(1000); // the first poll has taken the file's last line, and the window has settled
    const CListBox& events = *dlg.findChild<CListBox*>(QStringLiteral("IDC_LOG_LIST"));
    const QByteArray platformName = QGuiApplication::platformName().toUtf8();
    const char* platform = platformName.constData();
    const char* withHistory = history ? ", history open" : "";
    const char* fights = oneFight ? ", one fight" : "";
    const std::string rowsBeforeText =
        logRows > 0 ? ", after " + std::to_string(logRows) + " rows" : std::string();

    if (burst > 0) {
        const QByteArray bytes = FirstLines(burst);
        const long counted = burst; // every line of the made-up fight goes to the event log
        const int rowsBefore = events.GetCount();
        // Another thread asks the window's thread for an answer every 10 ms.
        std::atomic<bool> done{false};
        std::atomic<bool> askerStopped{false};
        std::atomic<long long> longestWaitUs{0};
        QObject receiver; // lives on the window's thread
        std::thread asker([&] {
            while (!done) {
                const auto asked = Clock::now();
                QMetaObject::invokeMethod(&receiver, [] {}, Qt::BlockingQueuedConnection);
                const auto waited =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked)
                        .count();
                if (waited > longestWaitUs)
                    longestWaitUs = waited;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            askerStopped = true;
        });
        const double cpuBefore = CpuSeconds();
        const auto start = Clock::now();
        if (!Append(log, bytes))
            return 1;
        const bool shown = QTest::qWaitFor(
            [&] {
                return events.GetCount() == rowsBefore + counted &&
                       events.GetCurSel() == events.GetCount() - 1;
            },
            600000);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = CpuSeconds() - cpuBefore;
        done = true;
        // The asker may be waiting for an answer at this moment: the window's
        // thread goes on answering until it has stopped asking.
        if (!QTest::qWaitFor([&] { return askerStopped.load(); }, 600000))
            std::fprintf(stderr, "bench_window_combat: the asking thread did not stop\n");
        asker.join();
        std::printf("platform %s, Qt window, burst of %ld lines%s: %s after %.3f s (CPU %.3f s), "
                    "longest wait for an answer %.1f ms\n",
                    platform, burst, withHistory, shown ? "all shown" : "NOT ALL SHOWN", seconds,
                    cpu, static_cast<double>(longestWaitUs.load()) / 1000.0);
        return shown ? 0 : 1;
    }

    if (logRows > 0) {
        const int rowsBefore = events.GetCount();
        if (!Append(log, FirstLines(logRows)) ||
            !QTest::qWaitFor([&] { return events.GetCount() == rowsBefore + logRows; }, 600000))
            return 1;
        Wait(1000); // settled again
    }

    CPaintCounter paintCounter;
    if (paints)
        app.installEventFilter(&paintCounter);
    // The writer: one line at a time at even intervals, from a child process
    // (as the game is one), through one descriptor and with the lines encoded
    // beforehand; its time is not the window's.
    std::vector<QByteArray> lines;
    for (long n = 0; n < static_cast<long>(polls * rate / 10) + 100; ++n)
        lines.push_back(Line(logRows + n, oneFight)); // the log's clock goes on
    const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND);
    if (fd < 0)
        return 1;
    const long intervalNs = static_cast<long>(1e9 / rate);
    const int rowsBefore = events.GetCount();
    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    const pid_t writer = fork();
    if (writer == 0) { // only calls that are safe after fork: write, sleep, exit
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        for (const QByteArray& line : lines) {
            if (::write(fd, line.constData(), static_cast<std::size_t>(line.size())) < 0)
                _exit(1);
            next.tv_nsec += intervalNs;
            while (next.tv_nsec >= 1000000000L) {
                next.tv_nsec -= 1000000000L;
                ++next.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
        _exit(0);
    }
    if (writer < 0)
        return 1;
    Wait(polls * tallowick::kTimerPeriodMs);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuBefore;
    kill(writer, SIGTERM);
    waitpid(writer, nullptr, 0);
    ::close(fd);
    const long shown = events.GetCount() - rowsBefore;
    std::printf("platform %s, Qt window, %.0f lines/s%s%s%s, %d polls, %.1f s: CPU %.3f %% of one core, "
                "%.2f ms per second of combat, %.1f us per line shown (%ld shown)\n",
                platform, rate, fights, withHistory, rowsBeforeText.c_str(), polls, wall,
                100.0 * cpu / wall, 1000.0 * cpu / wall,
                shown > 0 ? 1e6 * cpu / static_cast<double>(shown) : 0.0, shown);
    for (const auto& [name, count] : paintCounter.counts)
        std::printf("  paints of %-40s %6.1f/s, %9.0f pixels/s\n", qPrintable(name),
                    static_cast<double>(count.events) / wall, static_cast<double>(count.pixels) / wall);
    return 0;
}
