// Speed and memory of the log tail reader, run by hand:
//   bench_reader [--mib N] [--dir FOLDER]   first poll and idle poll on an N MiB log (default 1024)
//   bench_reader --split FILE               decoding and line splitting of a whole log alone
// The made-up log is removed at the end.
#include "log_file_lines.h"
#include "log_generator.h"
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

// Steady clock, so a change of the system time cannot distort a span; fractions of a microsecond
// are kept.
double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Generates one chunk of at least 4 MiB, ending where a generated line ends, and writes it over
// and over, so the cost of generating does not grow with the log's size.
void WriteLog(const std::filesystem::path& path, long mib) {
    cli::CLogGenerator generator(1, {"카이렌", "뮤타", "", "", ""});
    std::string chunk;
    while (chunk.size() < (4u << 20))
        chunk += generator.NextLine();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Counts in steps of 4 MiB and so rounds up: for 10 MiB it runs at 0, 4 and 8 and writes three
    // chunks, a little over 12 MiB. Zero or less leaves an empty file.
    for (long written = 0; written < mib; written += 4)
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

int BenchPolls(long mib, const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "tallowick-bench-chat.log";
    WriteLog(path, mib);
    // The real size is reported, since it can exceed the one asked for.
    const auto size = std::filesystem::file_size(path);
    std::printf("log: %s, %.1f MiB\n", path.c_str(), static_cast<double>(size) / (1 << 20));

    CLogTailReader::RawLines lines;
    std::vector<double> firstPoll;
    // Stays -1, and is printed so, when the peak could not be reset.
    long extraKiB = -1;
    for (int run = 0; run < 21; ++run) {
        CLogTailReader reader; // a new reader: every run is a first poll
        // Only the first run measures memory: later ones could reuse what it left allocated. The
        // reset comes before the poll, so that VmHWM does not still hold the peak of building the
        // log.
        const bool peakReset = run == 0 && bench::ResetPeakMemory();
        const long rssBefore = bench::StatusKiB("VmRSS");
        const Clock::time_point start = Clock::now();
        reader.Poll(path, lines);
        // Taken before the memory figures are read, to keep that work out of the time.
        firstPoll.push_back(MicrosecondsSince(start));
        if (peakReset)
            extraKiB = bench::StatusKiB("VmHWM") - rssBefore;
        // The same vector serves all runs, so this also relies on Poll replacing its contents.
        if (lines.size() != 1) {
            std::fprintf(stderr, "first poll gave %zu lines, not 1\n", lines.size());
            return 1;
        }
    }
    // Saved before the sort, which loses the order of the runs. With 21 sorted times, index 10 is
    // the median.
    const double firstRun = firstPoll.front();
    std::sort(firstPoll.begin(), firstPoll.end());
    std::printf("first poll: %.1f us the first time, median %.1f us of %zu\n", firstRun,
                firstPoll[firstPoll.size() / 2], firstPoll.size());
    std::printf("first poll: peak memory %ld KiB above the resident memory before it\n", extraKiB);

    CLogTailReader reader;
    // Untimed, so that the loop below meets only a file already polled once.
    reader.Poll(path, lines);
    constexpr int kIdlePolls = 20'000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kIdlePolls; ++i)
        reader.Poll(path, lines);
    std::printf("idle poll of the unchanged file: %.2f us each (%d polls)\n",
                MicrosecondsSince(start) / kIdlePolls, kIdlePolls);
    std::filesystem::remove(path);
    return 0;
}

int BenchSplit(const std::filesystem::path& path) {
    long long lineCount = 0;
    const Clock::time_point start = Clock::now();
    // The callback only counts, so the time is that of reading, decoding and splitting.
    if (!cli::ForEachLogFileLine(path, TextEncoding::Cp949, false,
                                 [&](std::u16string_view) { ++lineCount; })) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const double seconds = MicrosecondsSince(start) / 1e6;
    // Millions of bytes here, not the MiB of the poll figures.
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("decode and split only: %.3f s, %.1f MB/s, %.0f lines/s\n", seconds, mb / seconds,
                static_cast<double>(lineCount) / seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    long mib = 1024;
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    // Takes options in pairs with their values: a last one without a value is ignored, an unknown
    // one is skipped with its value, and --split runs at once, whatever follows it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--split")
            return BenchSplit(argv[i + 1]);
        if (option == "--mib")
            mib = std::strtol(argv[i + 1], nullptr, 10);
        else if (option == "--dir")
            folder = argv[i + 1];
    }
    return BenchPolls(mib, folder);
}
