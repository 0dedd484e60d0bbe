// The fight recorder's memory over a long night: the resident memory that
// 1000 fights add (the most it keeps), and that it stays there after
// 100,000 more. Each fight has five named members, damage from every slot,
// a death and an experience line. Prints the resident growth in KiB and the
// size of one kept fight.
#include "fight_recorder.h"
#include "log_stamp.h"
#include "process_memory.h"

#include <cstdio>

namespace {

using namespace tallowick;

void PlayFights(CFightRecorder& recorder, std::int64_t& now, int count) {
    grammar::LineVerdict experience, death;
    experience.experience = true;
    death.death = 3;
    for (int f = 0; f < count; ++f) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            grammar::LineVerdict hit;
            if (slot == 0)
                hit.ownDamage = true;
            else
                hit.partyMember = slot;
            recorder.OnCountedLine(hit, 12'345, now += 2);
        }
        recorder.OnCountedLine(death, 0, now += 1);
        recorder.OnCountedLine(experience, 0, now += 3);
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
    std::printf("one kept fight: %zu bytes, plus its five names on the heap\n", sizeof(FightRecord));
    return 0;
}
