// Throughput of the meter's per-line work on a realistic mix of chat-log
// lines, with no party names and with a full party of five: ProcessLogLine
// on decoded lines, and ProcessRawLogLine on the same lines' code page 949
// bytes in batches of one poll's worth (the grammar on bytes, decoding only
// the lines it echoes).
//
//   build/bench/bench_process_line
#include "combat_meter.h"
#include "cp949_tables.h"
#include "text_decoder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace tallowick;

// A window that only counts what the meter does to it.
class CCountingWindow final : public IMeterWindow {
public:
    explicit CCountingWindow(std::array<std::u16string, 5> party) : m_party(std::move(party)) {}
    void AppendLogLine(const CLogLineText&) override { ++logLines; }
    void RewriteDpsRow(int, std::u16string_view) override {}
    void RewriteTotalsRow(int, std::u16string_view) override {}
    void StartTimer(int) override {}
    void StopTimer(int) override {}
    void ReadPartyName(int member, std::u16string& name) const override {
        name = m_party[static_cast<std::size_t>(member - 1)];
    }
    std::filesystem::path ReadLogPath() const override { return {}; }
    void ShowError(std::u16string_view, std::u16string_view) override {}

    long long logLines = 0;

private:
    std::array<std::u16string, 5> m_party;
};

const std::array<std::u16string, 5> kParty = {u"전사킴", u"궁수박", u"마법이", u"치유사최",
                                              u"수호성"};

// About a third the player's damage, a third the party's, the rest ordinary
// chat with the odd experience line and death.
std::vector<std::u16string> MixedLines(std::size_t count) {
    const std::vector<std::u16string> targets = {u"고블린", u"드레드기온 경비병", u"크랄 전사",
                                                 u"오염된 나무정령"};
    const std::vector<std::u16string> chat = {
        u"[파티] 전사킴: 다음은 왼쪽으로 갑니다",
        u"[일반] 지나가던여행자: 안녕하세요, 여기가 어디인가요?",
        u"경매장에서 아이템을 구입했습니다.",
        u"[연합] 수호성: 5분 뒤에 집결합니다",
        u"오염된 나무정령이 치유의 빛을 사용했습니다."};
    std::mt19937 random(7);
    auto digit = [&](unsigned from, unsigned span) {
        return static_cast<char16_t>(u'0' + from + random() % span);
    };
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string line = u"2026.12.15 20:13:" + std::u16string(1, digit(0, 6)) + u"5 : ";
        const std::u16string amount =
            std::u16string(1, digit(1, 9)) + u"," + std::u16string(3, digit(0, 10));
        const std::u16string& target = targets[random() % targets.size()];
        const auto kind = static_cast<unsigned>(random() % 30);
        if (kind < 10) {
            line += target + u"에게 " + amount + u"의 대미지를 줬습니다.";
        } else if (kind < 20) {
            const std::u16string& member = kParty[random() % kParty.size()];
            line += member + u"이 " + target + u"에게 " + amount +
                    (kind % 2 ? u"의 대미지를 줬습니다." : u"의 대미지를 주고 넘어뜨렸습니다.");
        } else if (kind == 20) {
            line += u"12,345만큼의 경험치를 얻었습니다.";
        } else if (kind == 21) {
            line += kParty[random() % kParty.size()] + u"가 사망했습니다.";
        } else {
            line += chat[random() % chat.size()];
        }
        lines.push_back(line + u"\n");
    }
    return lines;
}

void ProcessLogLine(benchmark::State& state) {
    const bool withParty = state.range(0) != 0;
    CCountingWindow window(withParty ? kParty : std::array<std::u16string, 5>{});
    CCombatMeter meter(window);
    const std::vector<std::u16string> lines = MixedLines(4096);
    std::size_t next = 0;
    for (auto _ : state) {
        meter.ProcessLogLine(lines[next]);
        next = (next + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(withParty ? "five party names" : "no party names");
    benchmark::DoNotOptimize(window.logLines);
}
BENCHMARK(ProcessLogLine)->Arg(0)->Arg(5);

// The lines in code page 949, encoded back through the decoder's own table.
std::vector<std::string> RawLines(const std::vector<std::u16string>& lines) {
    CTextDecoder decoder;
    const CCp949Tables tables(decoder);
    std::vector<std::string> raw;
    std::string bytes;
    for (const std::u16string& line : lines) {
        tables.Encode(line.substr(0, line.size() - 1), bytes);
        raw.push_back(bytes + "\r\n");
    }
    return raw;
}

void ProcessRawLogLine(benchmark::State& state) {
    const bool withParty = state.range(0) != 0;
    CCountingWindow window(withParty ? kParty : std::array<std::u16string, 5>{});
    CCombatMeter meter(window);
    const std::vector<std::string> lines = RawLines(MixedLines(4096));
    constexpr std::size_t kBatch = 64; // lines per poll
    std::size_t next = 0;
    meter.BeginRawLines(TextEncoding::Cp949);
    for (auto _ : state) {
        meter.ProcessRawLogLine(lines[next]);
        next = (next + 1) & 4095;
        if (next % kBatch == 0) {
            meter.EndRawLines();
            meter.BeginRawLines(TextEncoding::Cp949);
        }
    }
    meter.EndRawLines();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(withParty ? "five party names" : "no party names");
    benchmark::DoNotOptimize(window.logLines);
}
BENCHMARK(ProcessRawLogLine)->Arg(0)->Arg(5);

} // namespace

BENCHMARK_MAIN();
