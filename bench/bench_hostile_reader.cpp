// Time and memory of the log tail reader on hostile logs, run by hand:
//   bench_hostile_reader [--dir FOLDER] [--mb N]
// 1. an unfinished last line that grows by 1 MB between polls up to N MB
//    (default 80): the time of each poll must not grow with the line;
// 2. the first poll and the following polls of a 2 GiB sparse file (zeros,
//    no line feed), until a line written after the zeros comes out;
// 3. a file that grows by 2 GiB of zeros between two polls: polls until the
//    reader has caught up.
// Each reports the slowest poll, the number of polls and the peak resident
// memory above what the process held before. The files are removed at the end.
#include "log_tail_reader.h"
#include "process_memory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace tallowick;
namespace fs = std::filesystem;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Peak resident memory measured afresh from here (Linux: clear_refs 5).
long StartPeak() {
    bench::ResetPeakMemory();
    return bench::StatusKiB("VmRSS");
}

void Append(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

struct Polls {
    int count = 0;
    double slowestMs = 0;
    double totalMs = 0;
    std::size_t lines = 0;

    void Poll(CLogTailReader& reader, const fs::path& path, CLogTailReader::RawLines& out) {
        const Clock::time_point start = Clock::now();
        reader.Poll(path, out);
        const double ms = MillisecondsSince(start);
        ++count;
        slowestMs = std::max(slowestMs, ms);
        totalMs += ms;
        lines += out.size();
    }
    void Print(const char* what, long baseKiB) const {
        std::printf("%s: %d polls, slowest %.2f ms, mean %.2f ms, %zu lines, peak memory +%ld KiB\n",
                    what, count, slowestMs, totalMs / count, lines, bench::StatusKiB("VmHWM") - baseKiB);
    }
};

void GrowingUnfinishedLine(const fs::path& path, int megabytes) {
    fs::remove(path);
    Append(path, "a\n");
    CLogTailReader reader;
    CLogTailReader::RawLines lines;
    reader.Poll(path, lines);
    const long base = StartPeak();
    Polls polls;
    const std::string piece(1'000'000, 'x');
    for (int mb = 1; mb <= megabytes; ++mb) {
        Append(path, piece);
        polls.Poll(reader, path, lines);
        if (mb == 20 || mb == megabytes) {
            const std::string what = "unfinished line grown to " + std::to_string(mb) + " MB, 1 MB per poll";
            polls.Print(what.c_str(), base);
        }
    }
    Append(path, "\nb\n");
    polls.Poll(reader, path, lines);
    std::printf("  then completed: %zu line(s) handed on, %lld skipped\n", lines.size(),
                static_cast<long long>(reader.SkippedLines()));
}

void SparseFirstPoll(const fs::path& path) {
    fs::remove(path);
    Append(path, "a\n");
    fs::resize_file(path, 2ull << 30);
    Append(path, "\nb\n");
    const long base = StartPeak();
    CLogTailReader reader;
    CLogTailReader::RawLines lines;
    Polls polls;
    polls.Poll(reader, path, lines);
    polls.Print("2 GiB of zeros then \"b\": first poll", base);
}

void SparseGrowthBetweenPolls(const fs::path& path) {
    fs::remove(path);
    Append(path, "a\n");
    CLogTailReader reader;
    CLogTailReader::RawLines lines;
    reader.Poll(path, lines);
    fs::resize_file(path, 2ull << 30);
    Append(path, "\nb\n");
    const long base = StartPeak();
    Polls polls;
    const auto size = static_cast<std::int64_t>(fs::file_size(path));
    while (reader.ReadPos() < size && polls.count < 10'000)
        polls.Poll(reader, path, lines);
    polls.Print("2 GiB of zeros appended, then \"b\": later polls until caught up", base);
}

} // namespace

int main(int argc, char** argv) {
    fs::path folder = fs::temp_directory_path();
    int megabytes = 80;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--dir")
            folder = argv[i + 1];
        else if (option == "--mb")
            megabytes = std::atoi(argv[i + 1]);
    }
    const fs::path path = folder / "tallowick-bench-hostile.log";
    GrowingUnfinishedLine(path, megabytes);
    SparseFirstPoll(path);
    SparseGrowthBetweenPolls(path);
    fs::remove(path);
    return 0;
}
