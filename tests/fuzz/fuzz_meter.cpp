// The grammar and the tally on arbitrary lines and party names, with clock
// ticks, Stop and name changes mixed in, against a plain restatement of the
// rules: row texts, totals, clocks and the event log must all agree.
#include "combat_meter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using std::u16string;
using std::u16string_view;
using namespace tallowick;

constexpr auto npos = u16string::npos;

// The window as plain containers.
class CRecordingWindow final : public IMeterWindow {
public:
    // The text is copied into an owned string, so the later comparison of the whole log does not
    // depend on how long the line object lives.
    void AppendLogLine(const CLogLineText& line) override { log.emplace_back(line.Text()); }
    // Rows are bounds-checked with at(): a row outside 0 to 11 throws and ends the run instead of
    // passing unnoticed.
    void RewriteDpsRow(int row, u16string_view text) override { dps.at(std::size_t(row)) = text; }
    void RewriteTotalsRow(int row, u16string_view text) override { totals.at(std::size_t(row)) = text; }
    void StartTimer(int id) override { running[id] = true; }
    void StopTimer(int id) override { running[id] = false; }
    // Members count from 1 while the array counts from 0; member 1 is party[0].
    void ReadPartyName(int member, u16string& name) const override { name = party.at(std::size_t(member - 1)); }
    std::filesystem::path ReadLogPath() const override { return {}; }
    // No input is expected to raise an error message, so one counts as a failure.
    void ShowError(u16string_view, u16string_view) override { std::abort(); }

    std::array<u16string, 5> party;
    std::vector<u16string> log;
    std::array<u16string, 12> dps;
    std::array<u16string, 6> totals;
    // Keyed by timer id. Reading an id that was never started inserts false, so such a timer
    // counts as stopped.
    std::map<int, bool> running;
};

// ---- The rules, restated plainly -------------------------------------------

bool Has(u16string_view text, u16string_view part) { return text.find(part) != npos; }
// A string view's substr throws when the position lies past the end; this gives an empty view
// instead, so callers can add offsets without checking the length.
u16string_view From(u16string_view text, std::size_t pos) { return pos >= text.size() ? u16string_view{} : text.substr(pos); }

u16string Key(const u16string& field, u16string_view particle) {
    return (field.empty() ? u16string(u"NoneCharater") : field) + u16string(particle);
}

bool HasDamageTextAfterTarget(u16string_view line) {
    const std::size_t p = line.find(u"에게 ");
    if (p == npos)
        return false;
    // The marker is three units long, so the search starts right behind it. Damage text that
    // occurs only before the marker does not count.
    const u16string_view rest = From(line, p + 3);
    return Has(rest, u" 대미지를 줬습니다.") || Has(rest, u" 대미지를 주고");
}

bool ModelOwnDamage(u16string_view line) {
    const std::size_t s = line.find(u" : ");
    // Only the 20 units after the first separator are searched for a subject particle; one found
    // there means the line is not the player's own. Without a separator the window is empty and
    // the line goes on to the damage test.
    const u16string_view window = s == npos ? u16string_view{} : From(line, s + 3).substr(0, 20);
    if (Has(window, u"이 ") || Has(window, u"가 "))
        return false;
    return HasDamageTextAfterTarget(line);
}

// The first member whose key occurs decides.
int ModelPartyDamage(u16string_view line, const std::array<u16string, 5>& party) {
    for (int m = 1; m <= 5; ++m) {
        const u16string& field = party[std::size_t(m - 1)];
        // A matching key ends the search even when the damage text is missing, so later members
        // are not tried. Members with empty fields share one key, and the lowest of them wins.
        if (Has(line, Key(field, u"이 ")) || Has(line, Key(field, u"가 ")))
            return HasDamageTextAfterTarget(line) ? m : 0;
    }
    return 0;
}

// The result is the slot plus one, leaving 0 for no death: 1 is the player, 2 to 6 are the party
// members.
int ModelDeath(u16string_view line, const std::array<u16string, 5>& party) {
    const std::size_t s = line.find(u" : ");
    // Without a separator the window starts at unit 2, which is what npos + 3 wraps round to.
    // Seven units is exactly the length of the death text it is compared with.
    const u16string_view window = From(line, s == npos ? 2 : s + 3).substr(0, 7);
    if (window == u"사망했습니다." || Has(line, u"의 공격을 받아 사망했습니다."))
        return 1;
    for (int m = 1; m <= 5; ++m) {
        const u16string& field = party[std::size_t(m - 1)];
        if (Has(line, Key(field, u"이 ")))
            return Has(line, u"사망했습니다.") ? m + 1 : 0;
        // The first particle accepts the death text anywhere in the line, this one only from three
        // units after the start of the key. The offset counts from the key's start, whatever the
        // length of the name.
        const std::size_t k = line.find(Key(field, u"가 "));
        if (k != npos)
            return Has(From(line, k + 3), u"사망했습니다.") ? m + 1 : 0;
    }
    return 0;
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    // An addition can overflow only when both operands have the same sign, so the sign of b alone
    // tells which limit was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// The units after the first target marker up to the last 의, every comma
// dropped, read as a decimal number that saturates at the 64-bit limits.
std::int64_t ModelAmount(u16string_view line) {
    const std::size_t p = line.find(u"에게 ");
    const std::size_t q = line.rfind(u'의');
    // A last 의 that stands before the end of the marker leaves no amount; without this test the
    // length q - (p + 3) would wrap. For "에게 1,234의", p is 0 and q is 8, so the five units "1,234"
    // are taken and read as 1234.
    if (p == npos || q == npos || q < p + 3)
        return 0;
    u16string text;
    for (const char16_t c : line.substr(p + 3, q - (p + 3)))
        if (c != u',')
            text += c;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    // One sign at most is taken. A second one stops the digit loop at once and the amount is 0, as
    // it is for text without digits.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Digits are added with the number's sign, so the lowest 64-bit value is reached without
        // passing through a positive one. Once at a limit, multiplying by 10 overflows again, so
        // further digits leave it there.
        const int digit = text[i] - u'0';
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, negative ? -digit : digit, &value))
            value = negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return value;
}

u16string Ascii(const char* text) { return u16string(text, text + std::char_traits<char>::length(text)); }

u16string Subject(int slot, const u16string& name) { return slot == 0 ? u16string(u"나의") : name + u"의"; }

u16string TotalsRow(int slot, const u16string& name, std::int64_t total) {
    return Subject(slot, name) + u" 총 데미지: " + Ascii(std::to_string(total).c_str());
}

u16string Fixed(double value, int decimals) {
    // The buffer is shared between calls, but the returned string is a copy. 400 characters hold
    // even the largest double with three decimals.
    static char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return Ascii(buffer);
}

// Slot 0 is the player and slots 1 to 5 the party members; dps holds two rows per slot, time then
// DPS. A row text that is still empty has never been written and is not compared.
struct Model {
    std::array<std::int64_t, 6> totals{};
    std::array<std::int64_t, 6> elapsed{};
    std::array<bool, 6> clockOn{};
    std::vector<u16string> log;
    std::array<u16string, 12> dps;
    std::array<u16string, 6> totalRows;
};

void ModelDamage(Model& model, int slot, const u16string& line, const std::array<u16string, 5>& party) {
    // Logged once per slot credited, so a line that counts as both own and party damage appears
    // twice.
    model.log.push_back(line);
    model.totals[std::size_t(slot)] = SaturatingAdd(model.totals[std::size_t(slot)], ModelAmount(line));
    u16string name;
    if (slot != 0) {
        name = party[std::size_t(slot - 1)];
        if (name.empty())
            name = u"파티원" + Ascii(std::to_string(slot).c_str());
    }
    model.totalRows[std::size_t(slot)] = TotalsRow(slot, name, model.totals[std::size_t(slot)]);
    model.clockOn[std::size_t(slot)] = true;
}

// The order matters: damage starts clocks first, then experience stops all of them and a death
// stops one. A line that does both leaves the clock off, and each test it passes adds its own log
// entry.
void ModelLine(Model& model, const u16string& line, const std::array<u16string, 5>& party) {
    if (ModelOwnDamage(line))
        ModelDamage(model, 0, line, party);
    if (const int m = ModelPartyDamage(line, party))
        ModelDamage(model, m, line, party);
    if (Has(line, u"만큼의 경험치를 얻었습니다.")) {
        model.log.push_back(line);
        model.clockOn.fill(false);
    }
    if (const int d = ModelDeath(line, party)) {
        model.log.push_back(line);
        model.clockOn[std::size_t(d - 1)] = false;
    }
}

void ModelTick(Model& model, int slot, const std::array<u16string, 5>& party) {
    std::int64_t& elapsed = model.elapsed[std::size_t(slot)];
    // Time is added before the division, so seconds is at least 0.1. With a total of 1234, the
    // fifth tick gives 0.5 s and a DPS of 2468.000.
    elapsed = SaturatingAdd(elapsed, 100);
    const double seconds = double(elapsed) / 1000.0;
    model.dps[std::size_t(2 * slot)] = Fixed(seconds, 1) + u"초";
    // An empty field stays empty here, whereas the totals row substitutes a numbered member name.
    const u16string name = slot == 0 ? u16string() : party[std::size_t(slot - 1)];
    model.dps[std::size_t(2 * slot + 1)] =
        Subject(slot, name) + u" DPS: " + Fixed(double(model.totals[std::size_t(slot)]) / seconds, 3);
}

// ---- Inputs built from the grammar's fragments ------------------------------

const std::array<u16string_view, 18> kFragments = {
    u" : ", u"이 ", u"가 ", u"에게 ", u" 대미지를 줬습니다.", u" 대미지를 주고", u"의", u",",
    u"만큼의 경험치를 얻었습니다.", u"사망했습니다.", u"의 공격을 받아 사망했습니다.", u"NoneCharater",
    u"2024.06.01 12:00:00", u" ", u"\n", u"-", u"\t", u"사망했습니다"};
// Some names are themselves particles, so keys overlap with ordinary text. The last has 19 units:
// placed right after the separator, its particle is unit 20 and the following space falls outside
// the own-damage window.
const std::array<u16string_view, 6> kNames = {u"카이렌", u"이", u"가", u"궁수", u"수", u"가나다라마바사아자차카타파하가나다라마"};

u16string MakeText(FuzzedDataProvider& data, int pieces) {
    u16string text;
    for (int i = 0; i < pieces && data.remaining_bytes() > 0; ++i) {
        switch (data.ConsumeIntegralInRange(0, 5)) {
        case 0:
        case 1:
            text += kFragments[data.ConsumeIntegralInRange<std::size_t>(0, kFragments.size() - 1)];
            break;
        case 2:
            text += kNames[data.ConsumeIntegralInRange<std::size_t>(0, kNames.size() - 1)];
            break;
        case 3:
            // The random shift spreads the numbers over all magnitudes, from full 64-bit values
            // down to 0 or -1.
            text += Ascii(std::to_string(data.ConsumeIntegral<std::int64_t>() >> data.ConsumeIntegralInRange(0, 63)).c_str());
            break;
        case 4:
            // Any unit at all, including zero and unpaired surrogates.
            text += data.ConsumeIntegral<char16_t>();
            break;
        default:
            text += static_cast<char16_t>(data.ConsumeIntegralInRange(0x20, 0x7E));
        }
    }
    return text;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "meter disagrees with the model: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    CRecordingWindow window;
    for (auto& name : window.party)
        name = data.ConsumeBool() ? u16string() : MakeText(data, data.ConsumeIntegralInRange(1, 3));
    CCombatMeter meter(window);
    Model model;

    for (int step = 0; step < 64 && data.remaining_bytes() > 0; ++step) {
        // Values 0 to 6 all fall to the default case, so about seven steps in ten are log lines.
        switch (data.ConsumeIntegralInRange(0, 9)) {
        case 7: { // a 100 ms tick of every running clock
            for (int slot = 0; slot < kSlotCount; ++slot) {
                if (!window.running[TIMER_CLOCK_BASE + slot])
                    continue;
                // Only timers the meter itself started are fired, and each must belong to a clock
                // the model has running too.
                Check(model.clockOn[std::size_t(slot)], "a clock runs that should not");
                meter.OnTimer(TIMER_CLOCK_BASE + slot);
                ModelTick(model, slot, window.party);
            }
            break;
        }
        case 8: // Stop: every timer stopped, then the reset
            for (int id = TIMER_POLL; id < TIMER_CLOCK_BASE + kSlotCount; ++id)
                window.StopTimer(id);
            // The model keeps its log and row texts, so the checks below require that the reset
            // leaves those in the window untouched.
            meter.ResetMeter();
            model.totals.fill(0);
            model.elapsed.fill(0);
            model.clockOn.fill(false);
            break;
        case 9: // a party field edited while the meter runs
            // The model reads the same array, so a new name applies from the next line or tick.
            // Rows already written must keep the old name until then.
            window.party[data.ConsumeIntegralInRange<std::size_t>(0, 4)] =
                data.ConsumeBool() ? u16string() : MakeText(data, data.ConsumeIntegralInRange(1, 3));
            break;
        default: {
            u16string line = MakeText(data, data.ConsumeIntegralInRange(0, 16));
            if (data.ConsumeBool())
                line += u'\n';
            // The tests are compared one by one before the line is processed, so a disagreement is
            // reported by the rule that caused it and not just as a wrong total.
            Check(meter.IsOwnDamageLine(line) == ModelOwnDamage(line), "own damage");
            Check(meter.FindPartyDamageSlot(line) == ModelPartyDamage(line, window.party), "party damage");
            Check(meter.FindDeathSlot(line) == ModelDeath(line, window.party), "death");
            // Amounts are compared only for lines with damage text after the target, the only ones
            // whose amount the model adds to a total.
            if (HasDamageTextAfterTarget(line))
                Check(meter.ParseDamageAmount(line) == ModelAmount(line), "amount");
            meter.ProcessLogLine(line);
            ModelLine(model, line, window.party);
        }
        }
        // Everything is compared after every step, not just at the end, so a failure stops at the
        // step that caused it.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const auto s = std::size_t(slot);
            Check(meter.TotalDamage(slot) == model.totals[s], "total");
            Check(meter.ElapsedMs(slot) == model.elapsed[s], "elapsed time");
            Check(meter.IsClockOn(slot) == model.clockOn[s], "clock flag");
            // The clock flag and the window's timer must agree, so a timer left running or never
            // started is caught even when the flag is right.
            Check(window.running[TIMER_CLOCK_BASE + slot] == model.clockOn[s], "clock timer");
            Check(model.totalRows[s].empty() || window.totals[s] == model.totalRows[s], "totals row");
            Check(model.dps[2 * s].empty() || window.dps[2 * s] == model.dps[2 * s], "time row");
            Check(model.dps[2 * s + 1].empty() || window.dps[2 * s + 1] == model.dps[2 * s + 1], "DPS row");
        }
        Check(window.log == model.log, "event log");
    }
    return 0;
}
