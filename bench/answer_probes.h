#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

// The window benchmarks' answers: another thread asks the window's thread
// for an answer every few milliseconds and notes how long each one took.
// Shared by the Qt and the Win32 benchmark, which ask each in its toolkit's
// way.
namespace tallowick::bench {

struct AnswerProbe {
    double at = 0; // seconds after the asking began, when it asked
    double waitedMs = 0;
};

// The longest answer of the probes asked from `from` to `to` seconds, and how
// many of them there were and took more than a limit.
struct ProbeSummary {
    double longestMs = 0;
    double longestAt = 0;
    long count = 0;
    long over = 0;
};

inline ProbeSummary Summarize(const std::vector<AnswerProbe>& probes, double from, double to,
                              double limitMs) {
    ProbeSummary summary;
    for (const AnswerProbe& probe : probes) {
        if (probe.at < from || probe.at > to)
            continue;
        ++summary.count;
        if (probe.waitedMs > limitMs)
            ++summary.over;
        if (probe.waitedMs > summary.longestMs) {
            summary.longestMs = probe.waitedMs;
            summary.longestAt = probe.at;
        }
    }
    return summary;
}

// The longest of all the answers.
inline double LongestWaitMs(const std::vector<AnswerProbe>& probes) {
    double longest = 0;
    for (const AnswerProbe& probe : probes)
        longest = std::max(longest, probe.waitedMs);
    return longest;
}

// The answers during a read of the log's earlier fights (from `clicked` until
// its fights were all in the list), and before and after it.
inline void PrintReadAnswers(const std::vector<AnswerProbe>& probes, double clicked, double joined,
                             double stopped, double limitMs) {
    const ProbeSummary during = Summarize(probes, clicked, joined, limitMs);
    const ProbeSummary after = Summarize(probes, joined, stopped, limitMs);
    const ProbeSummary before = Summarize(probes, 0, clicked, limitMs);
    std::printf("  during the read and until its fights were in the list: longest wait for an "
                "answer %.1f ms (at %.2f s), %ld of %ld probes over %.0f ms\n",
                during.longestMs, during.longestAt - clicked, during.over, during.count, limitMs);
    std::printf("  before it: longest %.1f ms, %ld of %ld over; after it: longest %.1f ms, %ld of "
                "%ld over\n",
                before.longestMs, before.over, before.count, after.longestMs, after.over,
                after.count);
}

} // namespace tallowick::bench
