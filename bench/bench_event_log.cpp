// The event log of the running meter window over a long session: the cost of
// appending a row and following it, alone and with the repaint it causes,
// with the log holding 1 or 500,000 rows; and the window's peak memory.
//
//   build/bench/bench_event_log            (offscreen unless QT_QPA_PLATFORM says otherwise)
#include "brindlecast_dlg.h"
#include "process_memory.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using tallowick::CLogLineText;
using tallowick::ui::CBrindlecastDlg;
namespace bench = tallowick::bench;

const std::u16string kLine = u"2026.12.15 20:13:05 : 드레드기온에게 12,345의 대미지를 줬습니다.\n";

void BM_AppendLogLine(benchmark::State& state) {
    CBrindlecastDlg dlg;
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    // Added in one go, as one poll hands on a burst of lines.
    for (long long row = 1; row < state.range(0); ++row)
        dlg.Controller().AppendLogLine(CLogLineText(kLine));
    QApplication::processEvents();

    const bool repaint = state.range(1) != 0;
    for (auto _ : state) {
        dlg.Controller().AppendLogLine(CLogLineText(kLine));
        if (repaint)
            QApplication::processEvents(); // the repaint the new row asks for
    }
    state.counters["VmHWM_MiB"] = bench::PeakMemoryMiB();
}

BENCHMARK(BM_AppendLogLine)
    ->ArgNames({"rows", "repaint"})
    ->ArgsProduct({{1, 500'000}, {0, 1}})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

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
