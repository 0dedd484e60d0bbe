// Reading a log's earlier fights as the history window does: the worker
// cuts them on its threads while this thread takes them every 100 ms, as
// the window's beat does, keeping the newest 10,000. Prints the processor
// time of the whole process (every thread), the time waited and the fights.
// Compare with `tallowick-cli fights --threads 1 FILE` on the same file:
//   build-bench/bench/bench_earlier_fights FILE [HOURS]
#include "earlier_fights_reader.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <vector>

namespace {

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv) {
    using namespace tallowick;
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_earlier_fights FILE [HOURS]\n");
        return 2;
    }
    ui::EarlierFightsRequest request;
    request.path = argv[1];
    if (argc > 2)
        request.bounds.lastSeconds = std::atoll(argv[2]) * 3600;
    request.party = {u"카이렌", u"뮤타", u"", u"", u""};
    request.threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    const double processorBefore = ProcessorSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    ui::CEarlierFightsReader reader;
    reader.Start(request);
    std::deque<FightRecord> kept;
    std::vector<FightRecord> cut;
    for (bool reading = true; reading;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reading = reader.Reading();
        reader.TakeFights(cut);
        for (FightRecord& fight : cut)
            kept.push_back(std::move(fight));
        cut.clear();
        while (kept.size() > CFightRecorder::kMaxKeptFights)
            kept.pop_front();
    }
    const double processor = ProcessorSeconds() - processorBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const ui::EarlierReadProgress progress = reader.Progress();
    std::printf("read %lld bytes, %lld lines, %llu fights (%zu kept) on %u threads\n",
                static_cast<long long>(progress.bytesRead), progress.lines,
                static_cast<unsigned long long>(progress.fights), kept.size(), request.threads);
    std::printf("processor time %.3f s, waited %.3f s\n", processor, wall);
    return progress.state == ui::EarlierReadState::Done ? 0 : 1;
}
