// The meter window in combat: the real Qt window follows a chat log that
// another process writes as the game does, and the process's CPU is measured
// over a fixed number of polls.
//
//   build/bench/bench_window_combat [--polls N] [--rate LINES_PER_S]
//   build/bench/bench_window_combat --burst LINES
//   build/bench/bench_window_combat --earlier-read LINES [--rate LINES_PER_S]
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
// --earlier-read LINES: the log first holds LINES lines of the realistic made-up
// log (as `tallowick-cli generate --lines LINES` writes it, five party members,
// set in the party fields too); the window starts following it, the history
// window opens and reads the whole file's earlier fights (파일 전체, 이전 전투
// 읽기 clicked), while another process writes one fight at --rate lines a
// second (the player's and party member 1's damage in turn). Reports the read's
// wall time until it is done and until all of its fights are in the list, the
// longest the window kept another thread waiting for an answer meanwhile (a
// blocking call every 10 ms) and the number of answers over 50 ms, whether the
// event log got every line written, in order, and the slowest events the
// window's thread handled meanwhile. It runs until then and 3 seconds more.
//   bench/bench_window_combat.sh BUILD [BUILD_WINDOWS]   (every case, and the baseline)
#include "answer_probes.h"
#include "brindlecast_dlg.h"
#include "history_dlg.h"
#include "list_box.h"
#include "generated_log.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QStringDecoder>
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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
// `member` is party member 1 with the particle that follows the name.
QString LineText(long n, bool oneFight = false, const QString& member = QStringLiteral("키라가")) {
    const QString stamp = QStringLiteral("2026.12.16 01:%1:%2 : ")
                              .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(n % 60, 2, 10, QLatin1Char('0'));
    QString text;
    if (n % 5 == 4 && !oneFight)
        text = QStringLiteral("1,200만큼의 경험치를 얻었습니다.");
    else if (n % 2 == 0)
        text = QStringLiteral("고블린에게 1,234의 대미지를 줬습니다.");
    else
        text = member + QStringLiteral(" 고블린에게 2,345의 대미지를 주고 기절시켰습니다.");
    return stamp + text;
}

QByteArray Encoded(const QString& text) {
    static QStringEncoder cp949("CP949");
    return cp949.encode(text) + "\r\n";
}

QByteArray Line(long n, bool oneFight = false) { return Encoded(LineText(n, oneFight)); }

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

// Runs the event loop until `done` holds, asking every 20 ms, or for at most
// `timeoutMs`; the thread never sleeps outside the loop, so that it answers
// every message as the program does.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Times each event the window's thread handles (the outermost only, so that a
// paint inside a handler is counted once, with its handler) and keeps the
// slowest: which work kept a probe waiting.
class CTimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    struct Handled {
        double ms = 0;
        double at = 0; // seconds after the timing began
        QString what;
    };

    void StartTiming() {
        m_began = Clock::now();
        m_timing = true;
    }
    void StopTiming() { m_timing = false; }
    const std::vector<Handled>& Slowest() const { return m_slowest; }

    bool notify(QObject* receiver, QEvent* event) override {
        if (!m_timing || m_depth > 0)
            return QApplication::notify(receiver, event);
        const auto start = Clock::now();
        const QEvent::Type type = event->type(); // the event may be gone after it is handled
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (m_slowest.size() == kKept && ms <= m_slowest.back().ms)
            return handled;
        Handled slow{ms, std::chrono::duration<double>(start - m_began).count(),
                     Describe(receiver, type)};
        auto place = std::find_if(m_slowest.begin(), m_slowest.end(),
                                  [ms](const Handled& h) { return h.ms < ms; });
        m_slowest.insert(place, std::move(slow));
        if (m_slowest.size() > kKept)
            m_slowest.pop_back();
        return handled;
    }

private:
    static QString Describe(const QObject* receiver, QEvent::Type type) {
        QString what = QString::fromUtf8(receiver->metaObject()->className());
        if (!receiver->objectName().isEmpty())
            what += QStringLiteral(" ") + receiver->objectName();
        if (const QObject* parent = receiver->parent()) {
            what += QStringLiteral(" in ") + QString::fromUtf8(parent->metaObject()->className());
            if (!parent->objectName().isEmpty())
                what += QStringLiteral(" ") + parent->objectName();
        }
        return what + QStringLiteral(", event %1").arg(static_cast<int>(type));
    }

    static constexpr std::size_t kKept = 8;
    bool m_timing = false;
    int m_depth = 0;
    Clock::time_point m_began;
    std::vector<Handled> m_slowest;
};

// Writes `lines` to `fd` one at a time at even intervals from a child process
// (as the game is one), until the last or until it is killed; returns its id.
pid_t StartWriter(int fd, const std::vector<QByteArray>& lines, double rate) {
    const long intervalNs = static_cast<long>(1e9 / rate);
    const pid_t writer = fork();
    if (writer != 0)
        return writer;
    // Only calls that are safe after fork: write, sleep, exit.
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

// Another thread asks the window's thread for an answer every 10 ms, from
// Start until Stop, and keeps how long each answer took.
class CAsker {
public:
    using Probe = tallowick::bench::AnswerProbe;

    void Start() {
        m_started = Clock::now();
        m_thread = std::thread([this] {
            while (!m_done) {
                const auto asked = Clock::now();
                QMetaObject::invokeMethod(&m_receiver, [] {}, Qt::BlockingQueuedConnection);
                m_probes.push_back(
                    {std::chrono::duration<double>(asked - m_started).count(),
                     std::chrono::duration<double, std::milli>(Clock::now() - asked).count()});
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            m_stopped = true;
        });
    }
    // The asker may be waiting for an answer at this moment: the window's
    // thread goes on answering until it has stopped asking.
    bool Stop() {
        m_done = true;
        const bool stopped = WaitUntil([this] { return m_stopped.load(); }, 600000);
        m_thread.join();
        return stopped;
    }
    double SecondsSinceStart() const {
        return std::chrono::duration<double>(Clock::now() - m_started).count();
    }
    // Valid once stopped.
    const std::vector<Probe>& Probes() const { return m_probes; }

private:
    QObject m_receiver; // lives on the window's thread
    Clock::time_point m_started;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stopped{false};
    std::vector<Probe> m_probes; // the asking thread's until it stopped
    std::thread m_thread;
};

// The whole log read into the history (파일 전체) through the history
// window's controls while a fight goes on at `rate` lines a second; see the
// file's header.
int EarlierReadCase(CTimedApplication& app, CBrindlecastDlg& dlg, const QString& log,
                    long earlierLines, double rate) {
    constexpr double kLimitMs = 50;
    constexpr double kAfterSeconds = 3; // the read done, the fight goes on this long
    dlg.OpenHistory();
    tallowick::ui::CHistoryDlg& history = *dlg.History();
    if (!QTest::qWaitForWindowExposed(&history))
        return 1;
    dlg.activateWindow();
    auto* range = history.findChild<QComboBox*>(QStringLiteral("IDC_EARLIER_RANGE"));
    auto* read = history.findChild<QPushButton*>(QStringLiteral("IDC_READ_EARLIER"));
    auto* text = history.findChild<QLabel*>(QStringLiteral("IDC_EARLIER_TEXT"));
    auto* cancel = history.findChild<QPushButton*>(QStringLiteral("IDC_CANCEL_READ"));
    if (range == nullptr || read == nullptr || text == nullptr || cancel == nullptr)
        return 1;
    range->setCurrentIndex(range->findText(QStringLiteral("파일 전체")));
    const CListBox& events = *dlg.findChild<CListBox*>(QStringLiteral("IDC_LOG_LIST"));
    Wait(1000); // settled

    // The fight's lines: damage of the player and of party member 1 in turn.
    const QString member = QString::fromUtf8(tallowick::bench::kGeneratedParty[0]) + QStringLiteral("이");
    std::vector<QString> texts;
    std::vector<QByteArray> lines;
    for (long n = 0; n < static_cast<long>(rate * 900); ++n) { // at most 15 minutes
        texts.push_back(LineText(n, true, member));
        lines.push_back(Encoded(texts.back()));
    }
    const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND);
    if (fd < 0)
        return 1;
    const qint64 sizeBefore = QFileInfo(log).size();
    const int rowsBefore = events.GetCount();
    CAsker asker;
    asker.Start();
    const pid_t writer = StartWriter(fd, lines, rate);
    if (writer < 0)
        return 1;
    Wait(1000); // the fight is going
    app.StartTiming();
    const double cpuBefore = CpuSeconds();
    const double clicked = asker.SecondsSinceStart();
    QTest::mouseClick(read, Qt::LeftButton);
    // The read has read its range (100%); the list takes its fights a few at
    // a beat, and until the last has joined it the window shows the read going on.
    const bool finished = WaitUntil(
        [&] {
            return text->text().startsWith(QStringLiteral("읽는 중 100%")) ||
                   text->text().startsWith(QStringLiteral("다 읽음"));
        },
        900000);
    const double readDone = asker.SecondsSinceStart();
    const bool allJoined = WaitUntil(
        [&] { return !cancel->isEnabled() && text->text().startsWith(QStringLiteral("다 읽음")); },
        900000);
    const double joined = asker.SecondsSinceStart();
    const double cpu = CpuSeconds() - cpuBefore;
    app.StopTiming();
    Wait(static_cast<int>(kAfterSeconds * 1000));
    kill(writer, SIGTERM);
    waitpid(writer, nullptr, 0);
    ::close(fd);

    // What the writer wrote: whole lines, one write each.
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(sizeBefore))
        return 1;
    const long written = static_cast<long>(file.readAll().count("\r\n"));
    const bool allShown =
        WaitUntil([&] { return events.GetCount() >= rowsBefore + written; }, 10000);
    const double stopped = asker.SecondsSinceStart();
    if (!asker.Stop())
        std::fprintf(stderr, "bench_window_combat: the asking thread did not stop\n");
    long inOrder = 0;
    while (inOrder < written && events.GetText(rowsBefore + static_cast<int>(inOrder)) ==
                                    texts[static_cast<std::size_t>(inOrder)])
        ++inOrder;
    const long rowsAdded = events.GetCount() - rowsBefore;
    const bool eventLogRight = allShown && inOrder == written && rowsAdded == written;

    std::printf("platform %s, Qt window, the whole log of %ld earlier lines read (%s) while a "
                "fight goes on at %.0f lines/s:\n",
                qPrintable(QGuiApplication::platformName()), earlierLines,
                qPrintable(text->text()), rate);
    std::printf("  read to its end %s after %.2f s, its fights all in the list %s after %.2f s (window "
                "process CPU %.2f s), %zu earlier fights shown\n",
                finished ? "" : "NOT ", readDone - clicked, allJoined ? "" : "NOT ",
                joined - clicked, cpu, history.History().EarlierFights().size());
    tallowick::bench::PrintReadAnswers(asker.Probes(), clicked, joined, stopped, kLimitMs);
    std::printf("  event log: %ld lines written, %ld rows added, %ld first in order: %s\n", written,
                rowsAdded, inOrder, eventLogRight ? "every line, in order" : "LINES MISSING OR OUT OF ORDER");
    std::printf("  slowest events handled on the window's thread meanwhile:\n");
    for (const CTimedApplication::Handled& slow : app.Slowest())
        std::printf("    %7.1f ms at %6.2f s: %s\n", slow.ms, slow.at, qPrintable(slow.what));
    return finished && allJoined && eventLogRight ? 0 : 1;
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
    long earlierLines = 0;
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
        else if (std::strcmp(argv[i], "--earlier-read") == 0 && i + 1 < argc)
            earlierLines = std::atol(argv[++i]);
    }
    if (polls <= 0 || rate <= 0 || burst < 0 || logRows < 0 || earlierLines < 0) {
        std::fprintf(stderr, "usage: bench_window_combat [--polls N>0] [--rate R>0] "
                             "[--burst LINES] [--history] [--one-fight] [--log-rows N] "
                             "[--paints] [--earlier-read LINES]\n");
        return 2;
    }

    CTimedApplication app(argc, argv);
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    if (!Append(log, "2026.12.16 00:59:59 : \xb0\xd4\xc0\xd3 \xbd\xc3\xc0\xdb\r\n")) {
        std::fprintf(stderr, "bench_window_combat: cannot write %s\n", qPrintable(log));
        return 1;
    }
    if (earlierLines > 0 && !tallowick::bench::AppendGenerated(log.toStdU16String(), earlierLines)) {
        std::fprintf(stderr, "bench_window_combat: cannot write %s\n", qPrintable(log));
        return 1;
    }
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(log); });
    if (earlierLines > 0) {
        for (int member = 1; member <= 5; ++member)
            dlg.findChild<QLineEdit*>(QStringLiteral("IDC_PARTY%1").arg(member))
                ->setText(QString::fromUtf8(tallowick::bench::kGeneratedParty[member - 1]));
    } else {
        dlg.findChild<QLineEdit*>(QStringLiteral("IDC_PARTY1"))->setText(QStringLiteral("키라"));
    }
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
    if (earlierLines > 0)
        return EarlierReadCase(app, dlg, log, earlierLines, rate);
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
        CAsker asker; // another thread asks the window's thread for an answer every 10 ms
        asker.Start();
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
        if (!asker.Stop())
            std::fprintf(stderr, "bench_window_combat: the asking thread did not stop\n");
        std::printf("platform %s, Qt window, burst of %ld lines%s: %s after %.3f s (CPU %.3f s), "
                    "longest wait for an answer %.1f ms\n",
                    platform, burst, withHistory, shown ? "all shown" : "NOT ALL SHOWN", seconds,
                    cpu, tallowick::bench::LongestWaitMs(asker.Probes()));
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
    const int rowsBefore = events.GetCount();
    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    const pid_t writer = StartWriter(fd, lines, rate);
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
