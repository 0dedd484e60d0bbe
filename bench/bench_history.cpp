// The fight history window beside a running meter: what a poll costs the
// window when the history is open against when it is closed, with the
// recorder holding its 1000 kept fights and a fight going on; and the memory
// the open history takes for them.
//
//   build/bench/bench_history            (offscreen unless QT_QPA_PLATFORM says otherwise)
//
// Each iteration is the window's share of one poll that counted a damage
// line: the line into the recorder, the history's Refresh, and ("repaint=1")
// the repaint it asks for. "changed=0" is a poll that counted nothing. The
// running fight is the selected one, so the open window's chart shows it; its
// lines come ten polls a second of log time, so the chart grows as in a fight.
// Memory is the heap in use (glibc's count), before and after.
#include "history_dlg.h"
#include "log_stamp.h"

#include <QApplication>
#include <QTest>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using tallowick::CFightRecorder;
using tallowick::ui::CHistoryDlg;
namespace grammar = tallowick::grammar;

const std::int64_t kStart = tallowick::ReadLogStamp(std::string_view("2026.12.15 12:00:00 : "));

grammar::LineVerdict PartyDamage(int slot) {
    grammar::LineVerdict verdict;
    verdict.partyMember = slot;
    return verdict;
}

// 1000 fights of five combatants, ended by experience a minute apart, and
// the 1001st going on at `now`.
void FillRecorder(CFightRecorder& recorder, std::int64_t& now) {
    recorder.SetMemberNames({u"강철검", u"궁수", u"치유사", u"마도성", u"수호성"});
    grammar::LineVerdict experience;
    experience.experience = true;
    grammar::LineVerdict own;
    own.ownDamage = true;
    for (std::size_t fight = 0; fight < CFightRecorder::kMaxKeptFights; ++fight) {
        recorder.OnCountedLine(own, 12'345, now);
        for (int slot = 1; slot <= 4; ++slot)
            recorder.OnCountedLine(PartyDamage(slot), 10'000 + slot, now + slot);
        recorder.OnCountedLine(experience, 0, now + 15);
        now += 60;
    }
    recorder.OnCountedLine(own, 1, now);
}

// Bytes of heap in use now.
double HeapBytes() { return static_cast<double>(mallinfo2().uordblks); }

void BM_PollWithHistory(benchmark::State& state) {
    const bool open = state.range(0) != 0;
    const bool changed = state.range(1) != 0;
    const bool repaint = state.range(2) != 0;
    CFightRecorder recorder;
    std::int64_t now = kStart;
    FillRecorder(recorder, now);

    QWidget owner;
    owner.show();
    CHistoryDlg history(recorder, &owner);
    const double heapBefore = HeapBytes();
    if (open) {
        history.Open();
        if (!QTest::qWaitForWindowExposed(&history)) {
            state.SkipWithError("the window was not shown");
            return;
        }
        QApplication::processEvents();
    }
    const double heapOpen = HeapBytes();

    int poll = 0;
    for (auto _ : state) {
        if (changed) { // the line stays in the running fight: under the idle gap
            if (++poll % 10 == 0)
                ++now;
            recorder.OnCountedLine(PartyDamage(1), 777, now);
        }
        history.Refresh();
        if (repaint)
            QApplication::processEvents();
    }
    state.counters["open_KiB"] = (heapOpen - heapBefore) / 1024;
}

BENCHMARK(BM_PollWithHistory)
    ->ArgNames({"open", "changed", "repaint"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The heap that opening the window takes, over an empty recorder and over
// 1000 kept fights: the difference is what the history's rows cost.
void BM_OpenMemory(benchmark::State& state) {
    CFightRecorder recorder;
    std::int64_t now = kStart;
    if (state.range(0) != 0)
        FillRecorder(recorder, now);
    QWidget owner;
    owner.show();
    for (auto _ : state) {
        const double before = HeapBytes();
        auto history = std::make_unique<CHistoryDlg>(recorder, &owner);
        history->Open();
        QApplication::processEvents();
        state.counters["open_KiB"] = (HeapBytes() - before) / 1024;
    }
}

BENCHMARK(BM_OpenMemory)->ArgName("fights")->Arg(0)->Arg(1000)->Iterations(1);

// The recorder's own memory after 1000 fights, for comparison.
void BM_RecorderMemory(benchmark::State& state) {
    for (auto _ : state) {
        const double before = HeapBytes();
        auto recorder = std::make_unique<CFightRecorder>();
        std::int64_t now = kStart;
        FillRecorder(*recorder, now);
        state.counters["recorder_KiB"] = (HeapBytes() - before) / 1024;
        benchmark::DoNotOptimize(recorder->KeptCount());
    }
}

BENCHMARK(BM_RecorderMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
