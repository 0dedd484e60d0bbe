// The fight recorder against a plain restatement of its rules, worked in two
// passes over the whole input: first every counted line gets its time (the
// stamps read with the standard calendar, lines before the first readable
// stamp given that stamp's time, a missing stamp or one at most 60 s earlier
// the time so far, one more than 60 s earlier a new clock), then the lines
// are cut into fights with those times (a new clock ends the open fight as
// "idle" at its last damage; a fight or a run within one second lasts one;
// the fight's target is the one of its first 256 with the most damage; its
// timeline is worked out from its hits once it has ended).
//
// Input: the idle gap, then steps: a counted line (its tests, amount,
// targets and a stamp that is missing, a step from the last good one, or
// made of random fields) or Stop.
#include "fight_recorder.h"
#include "log_stamp.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace tallowick;
using namespace std::chrono;

struct Line {
    grammar::LineVerdict verdict;
    std::int64_t amount = 0;
    std::u16string ownTarget, memberTarget;
    std::string stamp; // the line's first characters
    bool stop = false; // Stop instead of a line
};

// The stamp as the standard calendar reads it: seconds since 1970 and its
// text, or nothing.
struct Time {
    bool known = false;
    std::int64_t seconds = 0;
    std::string text;
};

Time ModelStamp(const std::string& s) {
    Time t;
    if (s.size() < 22 || s.compare(19, 3, " : ") != 0 || s[4] != '.' || s[7] != '.' ||
        s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return t;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (s[std::size_t(i)] < '0' || s[std::size_t(i)] > '9')
            return t;
    const int y = std::stoi(s.substr(0, 4)), mo = std::stoi(s.substr(5, 2)),
              d = std::stoi(s.substr(8, 2)), h = std::stoi(s.substr(11, 2)),
              mi = std::stoi(s.substr(14, 2)), se = std::stoi(s.substr(17, 2));
    const year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    if (y < 1 || !date.ok() || h > 23 || mi > 59 || se > 59)
        return t;
    t.known = true;
    t.seconds = sys_days(date).time_since_epoch().count() * 86400LL + h * 3600 + mi * 60 + se;
    t.text = s.substr(0, 19);
    return t;
}

std::string Format(sys_seconds at) {
    const auto days = floor<std::chrono::days>(at);
    const year_month_day date(days);
    const hh_mm_ss clock(at - days);
    char text[40];
    std::snprintf(text, sizeof text, "%04d.%02u.%02u %02d:%02d:%02d : ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

struct Fight {
    Time start, end;
    std::string endedBy;
    std::array<std::int64_t, 6> damage{}, activeMs{}, deaths{};
    std::vector<std::pair<std::u16string, std::int64_t>> targets; // in the order first hit
    std::u16string target;
    struct Hit {
        Time at;
        int slot;
        std::int64_t amount;
    };
    std::vector<Hit> hits;
    // The timeline worked out from the hits once the fight has ended: the
    // shortest bucket of 5 s doubled that needs at most 120 up to the end.
    std::int64_t bucketSeconds = 5;
    std::vector<std::array<std::int64_t, 6>> timeline;
};

std::int64_t Add(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
        return std::numeric_limits<std::int64_t>::max();
    return a + b;
}

std::vector<Fight> Model(const std::vector<Line>& lines, std::int64_t gap) {
    // Pass 1: the time of every line, segment by segment (Stop starts a new one).
    std::vector<Time> times(lines.size());
    std::vector<bool> newClock(lines.size());
    for (std::size_t from = 0; from < lines.size();) {
        std::size_t to = from;
        while (to < lines.size() && !lines[to].stop)
            ++to;
        Time now;
        for (std::size_t i = from; i < to; ++i) {
            const Time read = ModelStamp(lines[i].stamp);
            if (read.known && now.known && now.seconds - read.seconds > 60) {
                newClock[i] = true;
                now = read;
            } else if (read.known && (!now.known || read.seconds > now.seconds)) {
                now = read;
            }
            times[i] = now;
        }
        // Before the first readable stamp: that stamp's time.
        std::size_t first = from;
        while (first < to && !times[first].known)
            ++first;
        for (std::size_t i = from; i < first && first < to; ++i)
            times[i] = times[first];
        from = to + 1;
    }
    // Pass 2: the fights.
    std::vector<Fight> fights;
    bool open = false;
    Fight fight;
    Time lastDamage, lastLine;
    std::array<bool, 6> run{};
    std::array<Time, 6> runStart;
    auto endRun = [&](int s, const Time& at) {
        if (run[std::size_t(s)] && at.known && runStart[std::size_t(s)].known)
            fight.activeMs[std::size_t(s)] +=
                std::max<std::int64_t>(at.seconds - runStart[std::size_t(s)].seconds, 1) * 1000;
        run[std::size_t(s)] = false;
    };
    auto end = [&](const char* why, const Time& at) {
        for (int s = 0; s < 6; ++s)
            endRun(s, at);
        fight.end = at;
        fight.endedBy = why;
        const std::pair<std::u16string, std::int64_t>* best = nullptr;
        for (const auto& t : fight.targets)
            if (!t.first.empty() && (!best || t.second > best->second))
                best = &t;
        fight.target = best ? best->first : u"";
        const std::int64_t length = fight.start.known ? at.seconds - fight.start.seconds : 0;
        while (length / fight.bucketSeconds >= 120)
            fight.bucketSeconds *= 2;
        fight.timeline.assign(std::size_t(length / fight.bucketSeconds) + 1, {});
        for (const Fight::Hit& hit : fight.hits) {
            const std::int64_t offset = fight.start.known ? hit.at.seconds - fight.start.seconds : 0;
            std::int64_t& bucket =
                fight.timeline[std::size_t(offset / fight.bucketSeconds)][std::size_t(hit.slot)];
            bucket = Add(bucket, hit.amount);
        }
        fights.push_back(fight);
        open = false;
    };
    auto damage = [&](int s, std::int64_t amount, const std::u16string& target, const Time& at) {
        if (!open) {
            fight = Fight{};
            fight.start = at;
            open = true;
        }
        fight.damage[std::size_t(s)] = Add(fight.damage[std::size_t(s)], amount);
        fight.hits.push_back({at, s, amount});
        bool tallied = false;
        for (auto& t : fight.targets)
            if (t.first == target) {
                t.second = Add(t.second, amount);
                tallied = true;
            }
        if (!tallied && fight.targets.size() < 256)
            fight.targets.emplace_back(target, amount);
        if (!run[std::size_t(s)]) {
            run[std::size_t(s)] = true;
            runStart[std::size_t(s)] = at;
        }
        lastDamage = at;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.stop) {
            if (open)
                end("stop", lastLine);
            lastLine = Time{};
            continue;
        }
        const Time& at = times[i];
        lastLine = at;
        if (open && newClock[i])
            end("idle", lastDamage);
        if (open && gap > 0 && at.known && lastDamage.known && at.seconds - lastDamage.seconds > gap)
            end("idle", lastDamage);
        if (line.verdict.ownDamage)
            damage(0, line.amount, line.ownTarget, at);
        if (line.verdict.partyMember)
            damage(line.verdict.partyMember, line.amount, line.memberTarget, at);
        if (line.verdict.experience && open)
            end("experience", at);
        if (line.verdict.death && open) {
            ++fight.deaths[std::size_t(line.verdict.death - 1)];
            endRun(line.verdict.death - 1, at);
        }
    }
    if (open)
        end("open", lastLine);
    return fights;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "recorder disagrees with the model: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const std::int64_t gap = data.ConsumeIntegralInRange<std::int64_t>(0, 30);
    std::vector<Line> lines;
    sys_seconds base = sys_days(year{2026} / 12 / 31) + hours(23) + minutes(59);
    while (data.remaining_bytes() > 0 && lines.size() < 200) {
        Line line;
        const int kind = data.ConsumeIntegralInRange(0, 15);
        if (kind == 0) {
            line.stop = true;
            lines.push_back(line);
            continue;
        }
        const std::uint8_t tests = data.ConsumeIntegral<std::uint8_t>();
        line.verdict.ownDamage = tests & 1;
        line.verdict.partyMember = (tests >> 1) % 8 < 6 ? (tests >> 1) % 8 : 0;
        line.verdict.experience = (tests >> 4) & 1;
        line.verdict.death = (tests >> 5) % 8 < 7 ? (tests >> 5) % 8 : 0;
        if (line.verdict == grammar::LineVerdict{})
            line.verdict.ownDamage = true; // counted lines only
        if (line.verdict.ownDamage || line.verdict.partyMember)
            line.amount = data.ConsumeBool() ? data.ConsumeIntegral<std::int64_t>() & 0xFFFFFF
                                             : std::numeric_limits<std::int64_t>::max() / 2;
        // Targets as the grammar gives them: trimmed, at most 40 units, maybe empty.
        auto target = [&] {
            const int n = data.ConsumeIntegralInRange(0, 300);
            return n == 0 ? std::u16string() : u"몹" + std::u16string(std::size_t(n % 7), u'x') +
                                                   static_cast<char16_t>(u'0' + n % 43);
        };
        if (line.verdict.ownDamage)
            line.ownTarget = target();
        if (line.verdict.partyMember)
            line.memberTarget = target();
        if (kind <= 3) {
            line.stamp = "";
        } else if (kind <= 12) {
            base += seconds(data.ConsumeIntegralInRange(-90, 30));
            line.stamp = Format(base);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d : ",
                          data.ConsumeIntegralInRange(0, 9999), data.ConsumeIntegralInRange(0, 13),
                          data.ConsumeIntegralInRange(0, 32), data.ConsumeIntegralInRange(0, 25),
                          data.ConsumeIntegralInRange(0, 61), data.ConsumeIntegralInRange(0, 61));
            line.stamp = text;
            if (data.ConsumeBool())
                line.stamp[data.ConsumeIntegralInRange<std::size_t>(0, 21)] = 'x';
        }
        lines.push_back(line);
    }

    CFightRecorder recorder;
    recorder.SetIdleGap(gap);
    std::vector<FightRecord> got;
    recorder.OnFightEnded([&](const FightRecord& fight) { got.push_back(fight); });
    for (const Line& line : lines) {
        if (line.stop)
            recorder.Stop();
        else
            recorder.OnCountedLine(line.verdict, line.amount,
                                   ReadLogStamp(std::string_view(line.stamp)),
                                   {grammar::TargetText(line.ownTarget),
                                    grammar::TargetText(line.memberTarget)});
    }
    recorder.FlushUntimedFights();
    if (const auto open = recorder.RunningFight())
        got.push_back(*open);

    const std::vector<Fight> expected = Model(lines, gap);
    Check(got.size() == expected.size(), "number of fights");
    for (std::size_t i = 0; i < got.size(); ++i) {
        const FightRecord& g = got[i];
        const Fight& e = expected[i];
        Check(g.number == i + 1, "number");
        Check(FormatLogStamp(g.start) == e.start.text, "start");
        Check(FormatLogStamp(g.end) == e.end.text, "end");
        Check(g.Seconds() ==
                  (e.start.known ? std::max<std::int64_t>(e.end.seconds - e.start.seconds, 1) : 0),
              "seconds");
        Check(e.endedBy == FightEndName(g.endedBy), "ended by");
        Check(g.damage == e.damage, "damage");
        Check(g.activeMs == e.activeMs, "active time");
        Check(g.deaths == e.deaths, "deaths");
        Check(g.target == e.target, "target");
        Check(g.bucketSeconds == e.bucketSeconds, "bucket length");
        Check(g.timeline == e.timeline, "timeline");
    }
    // The kept fights are the last of those ended, with the same figures.
    Check(recorder.KeptCount() <= CFightRecorder::kMaxKeptFights, "kept");
    return 0;
}
