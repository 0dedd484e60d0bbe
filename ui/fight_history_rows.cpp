#include "fight_history_rows.h"

#include "fight_summary.h"
#include "log_stamp.h"
#include "readout_rows.h"

#include <algorithm>

namespace tallowick::ui {

namespace {

std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string Number(std::uint64_t value) {
    return Ascii(std::to_string(value));
}

// The time of day of a log time, "HH:MM:SS".
std::u16string TimeOfDay(std::int64_t time) {
    const std::string stamp = FormatLogStamp(time);
    if (stamp.size() < 8)
        return u"--:--:--";
    return Ascii(std::string_view(stamp).substr(stamp.size() - 8));
}

std::int64_t PerSecond(std::int64_t damage, std::int64_t seconds) {
    return seconds > 0 ? damage / seconds : 0;
}

// damage * 100 needs more than 64 bits near the limits.
__extension__ using Wide = __int128;

// The share in whole percent, rounded half up; 0 when the fight's damage is
// not above 0.
std::int64_t Percent(std::int64_t damage, std::int64_t total) {
    if (total <= 0)
        return 0;
    return static_cast<std::int64_t>((static_cast<Wide>(damage) * 100 + total / 2) / total);
}

double Share(std::int64_t damage, std::int64_t total) {
    if (total <= 0)
        return 0;
    return std::clamp(static_cast<double>(damage) / static_cast<double>(total), 0.0, 1.0);
}

std::u16string MemberName(const FightRecord& fight, int slot) {
    if (slot == 0)
        return u"나";
    const std::u16string& field = fight.memberNames[static_cast<std::size_t>(slot - 1)];
    return field.empty() ? std::u16string(rows::FallbackName(slot)) : field;
}

} // namespace

std::u16string MinutesSeconds(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    std::u16string text = Number(static_cast<std::uint64_t>(seconds / 60)) + u':';
    if (seconds % 60 < 10)
        text += u'0';
    return text + Number(static_cast<std::uint64_t>(seconds % 60));
}

std::u16string FightListText(const FightRecord& fight, bool running) {
    const std::int64_t total = fight.TotalDamage();
    const std::u16string_view gap = u"  ";
    std::u16string text = u"#";
    text += Number(fight.number);
    if (running) {
        text += gap;
        text += kRunningFightMark;
    }
    text += gap;
    text += TimeOfDay(fight.start);
    text += gap;
    text += MinutesSeconds(fight.Seconds());
    text += u"  합계 ";
    text += WithThousandsSeparators(total);
    text += u"  DPS ";
    text += WithThousandsSeparators(PerSecond(total, fight.Seconds()));
    return text;
}

std::vector<CombatantRow> CombatantRows(const FightRecord& fight) {
    const std::int64_t total = fight.TotalDamage();
    std::vector<CombatantRow> rows;
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (fight.damage[static_cast<std::size_t>(slot)] != 0)
            slots.push_back(slot);
    std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
        return fight.damage[static_cast<std::size_t>(a)] >
               fight.damage[static_cast<std::size_t>(b)];
    });
    for (const int slot : slots) {
        const auto s = static_cast<std::size_t>(slot);
        const std::int64_t damage = fight.damage[s];
        const std::int64_t activeSeconds = fight.activeMs[s] / 1000;
        CombatantRow row;
        row.slot = slot;
        row.text = MemberName(fight, slot);
        row.text += u"  " + WithThousandsSeparators(damage);
        row.text += u"  " + Ascii(std::to_string(Percent(damage, total))) + u'%';
        row.text += u"  " + MinutesSeconds(activeSeconds);
        row.text += u"  DPS " + WithThousandsSeparators(PerSecond(damage, activeSeconds));
        row.text += u"  사망 " + Ascii(std::to_string(fight.deaths[s]));
        row.share = Share(damage, total);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace tallowick::ui
