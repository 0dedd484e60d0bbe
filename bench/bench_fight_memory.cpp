// The fight recorder's memory over a long night: the resident memory that
// 10,000 fights add (the most it keeps), and that it stays there after
// 100,000 more. Each fight has five named members, damage from every slot,
// a death and an experience line. Then the worst case of the timelines:
// 1000 fights of 15 minutes each, every slot hitting every 2 seconds, so
// each fight keeps 91 buckets of 10 s. Then the history as a night fills
// it: the realistic generated log read until the recorder keeps its most
// fights (10,000), with the history's row of each. Prints the resident
// growth in KiB and the size of one kept fight.
#include "classified_log_reading.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "fight_history_rows.h"
#include "fight_recorder.h"
#include "log_generator.h"
#include "log_stamp.h"
#include "process_memory.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace tallowick;

// The verdict of a damage line of `slot`: the player's own for slot 0.
grammar::LineVerdict DamageBy(int slot) {
    grammar::LineVerdict hit;
    if (slot == 0)
        hit.ownDamage = true;
    else
        hit.partyMember = slot;
    return hit;
}

void PlayFights(CFightRecorder& recorder, std::int64_t& now, int count) {
    grammar::LineVerdict experience, death;
    experience.experience = true;
    death.death = 3;
    for (int f = 0; f < count; ++f) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            recorder.OnCountedLine(DamageBy(slot), 12'345, now += 2);
        }
        recorder.OnCountedLine(death, 0, now += 1);
        recorder.OnCountedLine(experience, 0, now += 3);
    }
}

// Fights of `seconds` each, every slot hitting a named target every 2 s.
void PlayLongFights(CFightRecorder& recorder, std::int64_t& now, int count, std::int64_t seconds) {
    grammar::LineVerdict experience;
    experience.experience = true;
    grammar::DamageTargets targets;
    targets.own = targets.member = grammar::TargetText(u"발라우르 정찰병");
    for (int f = 0; f < count; ++f) {
        const std::int64_t start = now;
        for (std::int64_t at = start; at < start + seconds; at += 2) {
            for (int slot = 0; slot < kSlotCount; ++slot) {
                recorder.OnCountedLine(DamageBy(slot), 12'345, at, targets);
            }
        }
        now = start + seconds;
        recorder.OnCountedLine(experience, 0, now);
        now += 5;
    }
}

// The generated log in memory, as the meter reads a file.
class CMemoryLog final : public ILogFile {
public:
    explicit CMemoryLog(const std::string& bytes) : m_bytes(bytes) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const override {
        if (offset >= Size())
            return 0;
        const std::size_t n = std::min(buffer.size(), m_bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer.data(), m_bytes.data() + offset, n);
        return static_cast<std::int64_t>(n);
    }

private:
    const std::string& m_bytes;
};

// The realistic log of `tallowick-cli generate`, read until the recorder
// keeps its most fights; the rows of the history's fight list for them.
void RealisticNight() {
    const std::array<std::u16string, kPartySize> party = {u"카이렌", u"뮤타", u"라이", u"", u""};
    cli::CLogGenerator generator(1, {"카이렌", "뮤타", "라이", "", ""});
    std::string log;
    const long lines = 400'000; // about 15,000 fights
    log.reserve(static_cast<std::size_t>(lines) * 80);
    for (long i = 0; i < lines; ++i)
        log += generator.NextLine();
    cli::CCliWindow window(party, "generated.log");
    CCombatMeter meter(window);
    const CMemoryLog file(log);
    const long before = bench::StatusKiB("VmRSS");
    ClassifiedReading reading;
    ApplyLogFileLines(meter, file, TextEncoding::Cp949, 1, reading);
    const long afterRead = bench::StatusKiB("VmRSS");
    std::vector<ui::FightRow> rows;
    rows.reserve(meter.Fights().KeptCount());
    for (std::size_t i = 0; i < meter.Fights().KeptCount(); ++i)
        rows.push_back(ui::MakeFightRow(meter.Fights().Kept(i), false));
    const long afterRows = bench::StatusKiB("VmRSS");
    std::printf("realistic log, %ld lines: %zu fights kept (numbers up to %llu)\n", lines,
                meter.Fights().KeptCount(),
                static_cast<unsigned long long>(meter.Fights().Kept(meter.Fights().KeptCount() - 1).number));
    std::printf("resident memory of the kept fights (with the reading's two 1 MiB blocks): %ld KiB\n",
                afterRead - before);
    std::printf("resident memory of the history's rows for them: %ld KiB; together %ld KiB\n",
                afterRows - afterRead, afterRows - before);
}

} // namespace

int main() {
    CFightRecorder recorder;
    // Names longer than the strings' own inline room, as the worst case.
    recorder.SetMemberNames({u"카이렌카이렌카이렌", u"뮤타뮤타뮤타뮤타", u"라이라이라이라이",
                             u"검은달검은달검은달", u"엘리오스엘리오스"});
    std::int64_t now = ReadLogStamp(std::string_view("2026.12.15 20:00:00 : "));
    const long before = bench::StatusKiB("VmRSS");
    const int most = static_cast<int>(CFightRecorder::kMaxKeptFights);
    PlayFights(recorder, now, most);
    const long afterMost = bench::StatusKiB("VmRSS");
    PlayFights(recorder, now, 100'000);
    const long afterMore = bench::StatusKiB("VmRSS");
    std::printf("fights kept: %zu (numbers up to %llu)\n", recorder.KeptCount(),
                static_cast<unsigned long long>(recorder.Kept(recorder.KeptCount() - 1).number));
    std::printf("resident memory added by %d fights: %ld KiB\n", most, afterMost - before);
    std::printf("resident memory added by 100,000 more: %ld KiB\n", afterMore - afterMost);
    std::printf("one kept fight: %zu bytes, plus its five names, target and timeline on the heap\n",
                sizeof(FightRecord));

    CFightRecorder longFights;
    longFights.SetMemberNames({u"카이렌카이렌카이렌", u"뮤타뮤타뮤타뮤타", u"라이라이라이라이",
                               u"검은달검은달검은달", u"엘리오스엘리오스"});
    const long beforeLong = bench::StatusKiB("VmRSS");
    PlayLongFights(longFights, now, 1000, 15 * 60);
    const long afterLong = bench::StatusKiB("VmRSS");
    const FightRecord& last = longFights.Kept(longFights.KeptCount() - 1);
    std::printf("1000 fights of 15 minutes: %zu kept, %zu buckets of %lld s each\n",
                longFights.KeptCount(), last.timeline.size(),
                static_cast<long long>(last.bucketSeconds));
    std::printf("resident memory of the recorder after them: %ld KiB (timeline %zu bytes a fight)\n",
                afterLong - beforeLong, last.timeline.capacity() * sizeof(last.timeline[0]));
    RealisticNight();
    return 0;
}
