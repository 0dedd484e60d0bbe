// The meter window's cost while it waits: the real window follows a chat log
// that does not grow, with no clock or with some clocks running, for a while,
// and reports the process's CPU share (user + system time over wall time, so
// other processes on the machine do not count), its wakeups and its peak memory.
//
//   build/bench/bench_window_idle [--seconds S] [--clocks N]
//                                 [--baseline | --baseline-stat | --bare]
//
// --baseline measures, instead of the window, an empty widget with one 100 ms
// timer: what any Qt program pays on this machine for ten wakeups a second.
// --baseline-stat is that widget asking, at each tick, for the stamp of a file
// that does not change, as the window's poll does while it does not watch the
// quiet log (after its first second of quiet, it does).
// --bare measures the floor under both: a plain loop that sleeps 100 ms at a
// time, without Qt, so what ten wakeups a second cost on this machine at all.
//   bench/bench_window_idle.sh BUILD [SECONDS]   (every case, under Xvfb when it is there)
#include "brindlecast_dlg.h"
#include "process_memory.h"
#include "shared_log_file.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using tallowick::ui::CBrindlecastDlg;
namespace bench = tallowick::bench;

constexpr int kSlots = 6;
const char* const kPartyNames[] = {"키라", "전사킴", "궁수", "마도성", "치유성"};

struct Usage {
    double userSeconds = 0;
    double systemSeconds = 0;
    long contextSwitches = 0; // voluntary: the process went to sleep and woke again
};

Usage ProcessUsage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_nvcsw};
}

// Damage lines of the player and of party members 1 to clocks - 1, in code
// page 949 as the game writes them: each starts that combatant's clock.
QByteArray DamageLines(int clocks) {
    QStringEncoder cp949("CP949");
    QByteArray bytes;
    for (int slot = 0; slot < clocks; ++slot) {
        const QString who =
            slot == 0 ? QString() : QString::fromUtf8(kPartyNames[slot - 1]) + QStringLiteral("가 ");
        const QString line = QStringLiteral("2026.12.16 01:00:00 : ") + who +
                             QStringLiteral("고블린에게 1,234의 대미지를 줬습니다.");
        bytes += cp949.encode(line) + "\r\n";
    }
    return bytes;
}

bool Append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Measured {
    double wall = 0;
    Usage used;
};

// Runs `wait` and measures what the process used meanwhile.
template <typename WaitFor> Measured Measure(WaitFor wait) {
    const Usage before = ProcessUsage();
    const auto start = std::chrono::steady_clock::now();
    wait();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Usage after = ProcessUsage();
    return {wall,
            {after.userSeconds - before.userSeconds, after.systemSeconds - before.systemSeconds,
             after.contextSwitches - before.contextSwitches}};
}

// Runs the event loop for `seconds` and measures what the process used meanwhile.
Measured Measure(double seconds) {
    return Measure([seconds] { Wait(static_cast<int>(seconds * 1000)); });
}

int Report(const char* platform, const char* what, const Measured& measured) {
    const Usage& used = measured.used;
    std::printf("platform %s, %s, %.1f s: CPU %.3f %% of one core (user %.3f s, system %.3f s), "
                "%.1f wakeups/s, peak memory %.1f MiB\n",
                platform, what, measured.wall,
                100.0 * (used.userSeconds + used.systemSeconds) / measured.wall, used.userSeconds,
                used.systemSeconds, static_cast<double>(used.contextSwitches) / measured.wall,
                bench::PeakMemoryMiB());
    return 0;
}

int Report(const QString& what, const Measured& measured) {
    return Report(qPrintable(QGuiApplication::platformName()), qPrintable(what), measured);
}

// The floor: ten sleeps of 100 ms a second, and nothing else.
int MeasureBareLoop(double seconds) {
    const auto beat = std::chrono::milliseconds(tallowick::kTimerPeriodMs);
    const auto beats = static_cast<long>(seconds * 1000) / tallowick::kTimerPeriodMs;
    std::this_thread::sleep_for(std::chrono::seconds(1)); // as the others settle first
    return Report("none", "bare floor: a plain loop sleeping 100 ms, no Qt", Measure([&] {
                      for (long i = 0; i < beats; ++i)
                          std::this_thread::sleep_for(beat);
                  }));
}

int RunningClocks(const CBrindlecastDlg& dlg) {
    int running = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        running += dlg.IsTimerRunning(tallowick::TIMER_CLOCK_BASE + slot) ? 1 : 0;
    return running;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 30;
    int clocks = 0;
    bool baseline = false;
    bool statEachTick = false;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baseline") == 0)
            baseline = true;
        else if (std::strcmp(argv[i], "--baseline-stat") == 0)
            baseline = statEachTick = true;
        else if (std::strcmp(argv[i], "--bare") == 0)
            bare = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--clocks") == 0 && i + 1 < argc)
            clocks = std::atoi(argv[++i]);
    }
    if (seconds <= 0 || clocks < 0 || clocks > kSlots) {
        std::fprintf(stderr, "usage: bench_window_idle [--seconds S>0] [--clocks 0-6] "
                             "[--baseline | --baseline-stat | --bare]\n");
        return 2;
    }
    if (bare)
        return MeasureBareLoop(seconds);

    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    if (!Append(log, "2026.12.16 00:59:59 : \xb0\xd4\xc0\xd3 \xbd\xc3\xc0\xdb\r\n")) {
        std::fprintf(stderr, "bench_window_idle: cannot write %s\n", qPrintable(log));
        return 1;
    }

    if (baseline) {
        QWidget empty;
        empty.show();
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        const std::filesystem::path path = log.toStdString();
        bool stamped = true;
        if (statEachTick)
            QObject::connect(&beat, &QTimer::timeout, [&] {
                stamped = tallowick::CSharedLogFile::StampAt(path).has_value() && stamped;
            });
        beat.start(tallowick::kTimerPeriodMs);
        Wait(1000);
        const Measured measured = Measure(seconds);
        if (!stamped) {
            std::fprintf(stderr, "bench_window_idle: no stamp for %s\n", qPrintable(log));
            return 1;
        }
        return Report(statEachTick ? QStringLiteral("baseline: an empty widget and a 100 ms timer "
                                                    "that asks for a file's stamp")
                                   : QStringLiteral("baseline: an empty widget and a 100 ms timer"),
                      measured);
    }

    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(log); });
    for (int member = 1; member < clocks; ++member)
        dlg.findChild<QLineEdit*>(QStringLiteral("IDC_PARTY%1").arg(member))
            ->setText(QString::fromUtf8(kPartyNames[member - 1]));
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) {
        std::fprintf(stderr, "bench_window_idle: the window was not shown\n");
        return 1;
    }
    // Clicked with the mouse, as the user does: the focus moves as it would.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("IDC_FIND_FILE")), Qt::LeftButton);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("IDC_START")), Qt::LeftButton);
    Wait(500); // the first poll has taken the file's last line
    if (clocks > 0 && !Append(log, DamageLines(clocks)))
        return 1;
    Wait(1000); // the clocks have started and the window has settled
    if (RunningClocks(dlg) != clocks || !dlg.IsTimerRunning(tallowick::TIMER_POLL)) {
        std::fprintf(stderr, "bench_window_idle: %d clocks run, %d expected\n", RunningClocks(dlg),
                     clocks);
        return 1;
    }

    // A log quiet for a second is watched from then on: that is how the
    // window waits, once the lines above are a second old.
    for (int tries = 0; tries < 20 && !dlg.Meter().IsLogFileWatched(); ++tries)
        Wait(tallowick::kTimerPeriodMs);
    const QString watched = dlg.Meter().IsLogFileWatched()
                                ? QStringLiteral("the quiet log watched")
                                : QStringLiteral("the log asked at each poll");
    return Report(QStringLiteral("clocks %1, %2").arg(clocks).arg(watched), Measure(seconds));
}
