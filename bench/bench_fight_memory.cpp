// The fight recorder's memory over a long night: the resident memory that
// 1000 fights add (the most it keeps), and that it stays there after
// 100,000 more. Each fight has five named members, damage from every slot,
// a death and an experience line. Then the worst case of the timelines:
// 1000 fights of 15 minutes each, every slot hitting every 2 seconds, so
// each fight keeps 91 buckets of 10 s. Prints the resident growth in KiB and
// the size of one kept fight.
#include "fight_recorder.h"
#include "log_stamp.h"
#include "process_memory.h"

#include <cstdio>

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

} // namespace

int main() {
    CFightRecorder recorder;
    // Names longer than the strings' own inline room, as the worst case.
    recorder.SetMemberNames({u"카이렌카이렌카이렌", u"뮤타뮤타뮤타뮤타", u"라이라이라이라이",
                             u"검은달검은달검은달", u"엘리오스엘리오스"});
    std::int64_t now = ReadLogStamp(std::string_view("2026.12.15 20:00:00 : "));
    const long before = bench::StatusKiB("VmRSS");
    PlayFights(recorder, now, 1000);
    const long after1000 = bench::StatusKiB("VmRSS");
    PlayFights(recorder, now, 100'000);
    const long after101000 = bench::StatusKiB("VmRSS");
    std::printf("fights kept: %zu (numbers up to %llu)\n", recorder.KeptCount(),
                static_cast<unsigned long long>(recorder.Kept(recorder.KeptCount() - 1).number));
    std::printf("resident memory added by 1000 fights: %ld KiB\n", after1000 - before);
    std::printf("resident memory added by 100,000 more: %ld KiB\n", after101000 - after1000);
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
    return 0;
}
