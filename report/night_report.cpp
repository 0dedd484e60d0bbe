#include "night_report.h"

#include "ascii_text.h"
#include "chart_svg.h"
#include "fight_chart.h"
#include "fight_history_rows.h"
#include "fight_json.h"
#include "fight_summary.h"
#include "html_text.h"
#include "night_figures.h"
#include "packed_text.h"
#include "report_page_assets.h"

#include <algorithm>
#include <cmath>

namespace tallowick::report {

namespace {

// The night chart's size in its user units: a bar per fight along the
// night's time, as high as the fight's DPS.
constexpr double kNightWidth = 1000;
constexpr double kNightHeight = 160;
constexpr double kNightTop = 8;
constexpr double kNightBottom = 140;
// A fight stands out (a boss) when its damage is at least this many times
// the night's median fight's.
constexpr std::int64_t kBossTimesMedian = 5;
// The size up to which a page holds its fights' sections whole (the
// combatants, the chart and the party-chat line), the first fights' first.
// The page's script builds the sections that would take it past this from
// the data when their fight opens, so that a long night stays small enough
// to post.
constexpr std::size_t kPageBytesWhole = 1'000'000;

void Text(std::string& out, std::u16string_view text) { AppendHtmlText(out, text); }

void Number(std::string& out, std::uint64_t number) { out += std::to_string(number); }

// The fight's name (FightLabel: "12", "A12"), letters and digits only: it
// goes into ids and addresses as it is.
void Label(std::string& out, const FightRecord& fight) {
    for (const char16_t c : FightLabel(fight))
        out += static_cast<char>(c);
}

// "1:02:03" of a count of seconds.
std::u16string HoursMinutesSeconds(std::int64_t seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return AsciiText(text);
}

struct NightSpan {
    std::int64_t first = kUnknownTime; // the earliest start the fights know
    std::int64_t last = kUnknownTime;  // the latest end
    bool Known() const { return first != kUnknownTime && last != kUnknownTime; }
};

NightSpan SpanOf(const std::vector<FightRecord>& fights) {
    NightSpan span;
    for (const FightRecord& fight : fights) {
        if (fight.start == kUnknownTime || fight.end == kUnknownTime)
            continue;
        if (span.first == kUnknownTime || fight.start < span.first)
            span.first = fight.start;
        if (span.last == kUnknownTime || fight.end > span.last)
            span.last = fight.end;
    }
    return span;
}

std::u16string RangeText(const NightSpan& span) {
    if (!span.Known())
        return {};
    return AsciiText(FormatLogStamp(span.first)) + u" ~ " + AsciiText(FormatLogStamp(span.last));
}

// The share bar's cell: the bar in the slot's colour under the percentage.
void ShareCell(std::string& out, int slot, double share, std::u16string_view percent) {
    out += "<td class=b><i class=s";
    Number(out, static_cast<unsigned>(slot));
    out += " style=width:";
    AppendTenths(out, std::clamp(share, 0.0, 1.0) * 100);
    out += "%></i>";
    Text(out, percent);
}

class CPageWriter {
public:
    CPageWriter(const NightReport& night, std::string& out)
        : m_night(night), m_fights(night.fights), m_out(out),
          m_chart(ChartWidth(), ChartHeight()) {
        m_rows.reserve(m_fights.size());
        for (const FightRecord& fight : m_fights)
            m_rows.push_back(ui::MakeFightRow(fight, false));
    }

    void Write() {
        const std::u16string title =
            m_night.title.empty() ? DefaultReportTitle(m_night) : m_night.title;
        m_out += "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\">"
                 "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                 "<title>";
        Text(m_out, title);
        m_out += "</title><style>";
        m_out += kReportStyle;
        m_out += "</style></head><body>\n<header><h1>";
        Text(m_out, title);
        m_out += "</h1>";
        WriteFacts();
        WriteTotals();
        m_out += "</header>\n";
        WriteNightChart();
        WriteFightTable();
        WriteTries();
        WriteFightsAndData();
        m_out += "<div id=\"copy-box\"><label for=\"copy-target\">복사한 줄</label>"
                 "<textarea id=\"copy-target\" readonly rows=\"1\"></textarea></div>\n<script>";
        m_out += kReportScript;
        m_out += "</script>\n</body></html>\n";
    }

private:
    void WriteFacts() {
        const NightSpan span = SpanOf(m_fights);
        std::int64_t seconds = 0;
        for (const FightRecord& fight : m_fights)
            seconds += fight.Seconds();
        std::u16string party = u"나";
        if (!m_fights.empty())
            for (const std::u16string& name : m_fights.back().memberNames)
                if (!name.empty())
                    party += u", " + name;
        m_out += "<dl class=\"facts\">";
        if (!m_night.logName.empty()) {
            m_out += "<dt>로그</dt><dd>";
            Text(m_out, m_night.logName);
            m_out += "</dd>";
        }
        m_out += "<dt>기간</dt><dd>";
        Text(m_out, span.Known() ? RangeText(span) : u"--:--");
        m_out += "</dd><dt>파티</dt><dd>";
        Text(m_out, party);
        m_out += "</dd><dt>전투</dt><dd id=\"fight-count\">";
        Number(m_out, m_fights.size());
        m_out += "회, 전투 시간 ";
        Text(m_out, HoursMinutesSeconds(seconds));
        m_out += "</dd></dl>\n";
    }

    void WriteTotals() {
        m_out += "<div class=scroll><table class=\"list c\" id=totals><thead><tr><th>이름<th>대미지"
                 "<th>점유율<th>시간<th>DPS<th>사망</thead><tbody>\n";
        for (const CombatantTotal& row : NightTotals(m_fights)) {
            m_out += "<tr><td>";
            Text(m_out, row.name);
            m_out += "<td>";
            Text(m_out, WithThousandsSeparators(row.damage));
            ShareCell(m_out, row.slot, row.share, AsciiText(std::to_string(row.percent) + "%"));
            m_out += "<td>";
            Text(m_out, HoursMinutesSeconds(row.activeSeconds));
            m_out += "<td>";
            Text(m_out, WithThousandsSeparators(row.dps));
            m_out += "<td>";
            Number(m_out, static_cast<std::uint64_t>(row.deaths));
            m_out += "\n";
        }
        m_out += "</tbody></table></div>\n";
    }

    // A bar per fight with known times, along the night: as wide as the
    // fight, as high as its DPS against the night's highest; the boss fights
    // in red. Each bar names its fight on hover and links to it.
    void WriteNightChart() {
        const NightSpan span = SpanOf(m_fights);
        m_out += "<section id=\"night\"><h2>밤의 전투</h2>";
        if (!span.Known()) {
            m_out += "<p>시각을 알 수 없는 전투뿐입니다.</p></section>\n";
            return;
        }
        const double length = static_cast<double>(std::max<std::int64_t>(span.last - span.first, 1));
        std::int64_t topDps = 1;
        std::vector<std::int64_t> totals;
        for (const ui::FightRow& row : m_rows) {
            topDps = std::max(topDps, row.dps);
            if (row.total > 0)
                totals.push_back(row.total);
        }
        const std::int64_t bossFrom = BossThreshold(totals);
        m_out += "<svg class=\"night\" viewBox=\"0 0 ";
        AppendTenths(m_out, kNightWidth);
        m_out += ' ';
        AppendTenths(m_out, kNightHeight);
        m_out += "\" role=\"img\" aria-label=\"밤의 전투: 전투마다 막대 하나, 높이는 DPS, 너비는 길이\">";
        WriteNightHours(span, length);
        for (std::size_t f = 0; f < m_fights.size(); ++f) {
            const FightRecord& fight = m_fights[f];
            const ui::FightRow& row = m_rows[f];
            if (fight.start == kUnknownTime || fight.end == kUnknownTime)
                continue;
            const double x = kNightWidth * static_cast<double>(fight.start - span.first) / length;
            const double width = std::max(
                0.5, kNightWidth * static_cast<double>(row.seconds) / length);
            const double height = std::max(
                0.5, (kNightBottom - kNightTop) * static_cast<double>(row.dps) /
                         static_cast<double>(topDps));
            m_out += "<a href=#f";
            Label(m_out, fight);
            m_out += "><rect";
            if (row.total >= bossFrom)
                m_out += " class=boss";
            m_out += " x=";
            AppendTenths(m_out, x);
            m_out += " y=";
            AppendTenths(m_out, kNightBottom - height);
            m_out += " width=";
            AppendTenths(m_out, width);
            m_out += " height=";
            AppendTenths(m_out, height);
            m_out += "><title>#";
            Label(m_out, fight);
            m_out += ' ';
            Text(m_out, row.target);
            m_out += ' ';
            Text(m_out, row.cells[ui::kFightLength]);
            m_out += " DPS ";
            Text(m_out, row.cells[ui::kFightDps]);
            m_out += "</title></rect></a>";
        }
        m_out += "</svg></section>\n";
    }

    static std::int64_t BossThreshold(std::vector<std::int64_t> totals) {
        if (totals.size() < 3)
            return std::numeric_limits<std::int64_t>::max();
        const std::int64_t median = Median(std::move(totals));
        return median > std::numeric_limits<std::int64_t>::max() / kBossTimesMedian
                   ? std::numeric_limits<std::int64_t>::max()
                   : std::max<std::int64_t>(median * kBossTimesMedian, 1);
    }

    // A line and the time of day at each whole hour (each quarter hour in a
    // night shorter than two hours), and the first start and last end.
    void WriteNightHours(const NightSpan& span, double length) {
        const std::int64_t step = span.last - span.first <= 2 * 3600 ? 900 : 3600;
        const std::int64_t every = std::max<std::int64_t>(
            step, (span.last - span.first) / 12 / step * step); // at most about twelve
        std::int64_t at = (span.first / every + 1) * every;
        for (; at < span.last; at += every) {
            const double x = kNightWidth * static_cast<double>(at - span.first) / length;
            m_out += "<path class=\"grid\" d=\"M";
            AppendTenths(m_out, x);
            m_out += ",0V140\"/><text x=\"";
            AppendTenths(m_out, x);
            m_out += "\" y=\"155\" text-anchor=\"middle\">";
            const std::string stamp = FormatLogStamp(at); // "2026.12.15 12:00:00"
            m_out += stamp.substr(11, 5);
            m_out += "</text>";
        }
        m_out += "<path class=\"axis\" d=\"M0,140H1000\"/>";
    }

    void WriteFightTable() {
        m_out += "<section id=fights><h2>전투 목록</h2><p id=filter-box><label for=filter>대상으로 "
                 "거르기</label> <input id=filter type=search autocomplete=off> <span "
                 "id=filter-count></span></p><div class=scroll><table class=\"list f\" "
                 "id=fight-table><thead><tr><th data-sort=n>번호<th data-sort=text>대상<th "
                 "data-sort=n>시작<th data-sort=len>길이<th data-sort=num>합계<th "
                 "data-sort=num>DPS<th data-sort=text>끝</thead><tbody>\n";
        for (std::size_t f = 0; f < m_fights.size(); ++f) {
            const ui::FightRow& row = m_rows[f];
            m_out += "<tr><td><a href=#f";
            Label(m_out, m_fights[f]);
            m_out += '>';
            Text(m_out, row.cells[ui::kFightNumber]);
            m_out += "</a><td>";
            Text(m_out, row.cells[ui::kFightTarget]);
            for (const int column : {ui::kFightStart, ui::kFightLength, ui::kFightTotal,
                                     ui::kFightDps}) {
                m_out += "<td>";
                Text(m_out, row.cells[static_cast<std::size_t>(column)]);
            }
            m_out += "<td>";
            Text(m_out, EndedText(m_fights[f].endedBy));
            m_out += '\n';
        }
        m_out += "</tbody></table></div></section>\n";
    }

    // Per target fought more than once: its tries as columns (length, total,
    // DPS), then each combatant's best and median DPS over them.
    void WriteTries() {
        const std::vector<TargetTries> targets = RepeatedTargets(m_fights);
        m_out += "<section id=\"tries\"><h2>여러 번 싸운 대상</h2>\n";
        if (targets.empty())
            m_out += "<p>없음</p>\n";
        for (const TargetTries& target : targets) {
            m_out += "<div class=\"target\"><h3>";
            Text(m_out, target.target);
            m_out += " <small>(";
            Number(m_out, target.tries.size());
            m_out += "회)</small></h3><div class=\"scroll\"><table class=\"list tries\"><thead><tr>"
                     "<th>전투</th>";
            for (const std::size_t f : target.tries) {
                m_out += "<th><a href=#f";
                Label(m_out, m_fights[f]);
                m_out += ">#";
                Label(m_out, m_fights[f]);
                m_out += "</a></th>";
            }
            m_out += "</tr></thead><tbody>";
            const std::pair<const char*, int> lines[] = {
                {"길이", ui::kFightLength}, {"합계", ui::kFightTotal}, {"DPS", ui::kFightDps}};
            for (const auto& [name, column] : lines) {
                m_out += "<tr><th>";
                m_out += name;
                m_out += "</th>";
                for (const std::size_t f : target.tries) {
                    m_out += "<td>";
                    Text(m_out, m_rows[f].cells[static_cast<std::size_t>(column)]);
                }
                m_out += "</tr>";
            }
            m_out += "</tbody></table></div><table class=\"list c\"><thead><tr><th>이름</th>"
                     "<th>최고 DPS</th><th>중앙값 DPS</th></tr></thead><tbody>";
            for (const TryBest& combatant : target.combatants) {
                m_out += "<tr><td>";
                Text(m_out, combatant.name);
                m_out += "<td>";
                Text(m_out, WithThousandsSeparators(combatant.best));
                m_out += "<td>";
                Text(m_out, WithThousandsSeparators(combatant.median));
                m_out += "</tr>";
            }
            m_out += "</tbody></table></div>\n";
        }
        m_out += "</section>\n";
    }

    // A fight's <details> and its summary line; a packed one is marked so.
    std::string HeadOf(std::size_t f, bool packed) {
        const FightRecord& fight = m_fights[f];
        const ui::FightRow& row = m_rows[f];
        std::string head = "<details id=f";
        Label(head, fight);
        if (packed)
            head += " class=packed";
        head += "><summary>#";
        Label(head, fight);
        head += ' ';
        Text(head, row.target);
        for (const int column : {ui::kFightStart, ui::kFightLength, ui::kFightTotal}) {
            head += " · ";
            Text(head, row.cells[static_cast<std::size_t>(column)]);
        }
        head += "</summary>";
        return head;
    }

    // What a whole section holds below its summary: the combatants' table,
    // the chart, and the party-chat line with its copy button; the page's
    // script builds the same from the data.
    std::string BodyOf(std::size_t f) {
        const FightRecord& fight = m_fights[f];
        std::string body = "<div class=scroll><table class=\"list c\"><thead><tr><th>이름"
                           "<th>대미지<th>점유율<th>시간<th>DPS<th>사망</thead><tbody>";
        for (const ui::CombatantRow& combatant : ui::CombatantRows(fight)) {
            body += "<tr><td>";
            Text(body, combatant.cells[ui::kMemberName]);
            body += "<td>";
            Text(body, combatant.cells[ui::kMemberDamage]);
            ShareCell(body, combatant.slot, combatant.share, combatant.cells[ui::kMemberShare]);
            for (const int column : {ui::kMemberTime, ui::kMemberDps, ui::kMemberDeaths}) {
                body += "<td>";
                Text(body, combatant.cells[static_cast<std::size_t>(column)]);
            }
        }
        body += "</tbody></table></div>";
        m_chart.Show(fight);
        AppendChartSvg(body, m_chart);
        body += "<p class=say><output>";
        Text(body, FightSummary(fight));
        body += "</output><button type=button data-copy>복사</button>";
        return body;
    }

    // The page's script counts in doubles, exact for whole numbers up to
    // 2^53: it builds a fight only while its amounts (times 100, for the
    // shares) and its number stay within that. No real fight comes near.
    static bool ScriptCountsExactly(const FightRecord& fight) {
        constexpr std::int64_t kExact = std::int64_t{1} << 53;
        constexpr std::int64_t kMostDamage = kExact / 1000;
        if (fight.number >= static_cast<std::uint64_t>(kExact))
            return false;
        std::int64_t total = 0;
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            if (fight.damage[s] < 0 || fight.damage[s] > kMostDamage || fight.activeMs[s] < 0 ||
                fight.activeMs[s] >= kExact || fight.deaths[s] < 0 || fight.deaths[s] >= kExact)
                return false;
            total += fight.damage[s];
        }
        return total <= kMostDamage;
    }

    // The fights' sections, then the data. A section is whole (its
    // combatants, its chart and its party-chat line) while the page stays
    // within kPageBytesWhole, the first fights' first; from the first that
    // does not fit on, a section holds only its summary ("packed"), and the
    // page's script builds the rest from the data when the fight opens, as
    // it draws the chart. A fight that the script cannot count exactly is
    // always whole.
    void WriteFightsAndData() {
        const std::string data = DataElement();
        constexpr std::string_view kEnd = "</details>\n";
        std::size_t size = m_out.size() + data.size() + kReportScript.size() + 1024;
        std::vector<std::string> heads;
        heads.reserve(m_fights.size());
        for (std::size_t f = 0; f < m_fights.size(); ++f) {
            heads.push_back(HeadOf(f, true));
            size += heads.back().size() + kEnd.size();
        }
        m_out += "<section id=each data-chart=\"";
        Number(m_out, static_cast<unsigned>(ChartWidth()));
        m_out += ' ';
        Number(m_out, static_cast<unsigned>(ChartHeight()));
        m_out += "\"><h2>전투별</h2>\n";
        bool fits = true;
        for (std::size_t f = 0; f < m_fights.size(); ++f) {
            const bool exact = ScriptCountsExactly(m_fights[f]);
            if (fits || !exact) {
                std::string whole = HeadOf(f, false) + BodyOf(f);
                const std::size_t grows = whole.size() - heads[f].size();
                fits = fits && size + grows <= kPageBytesWhole;
                if (fits || !exact) {
                    size += grows;
                    m_out += whole;
                    m_out += kEnd;
                    continue;
                }
            }
            m_out += heads[f];
            m_out += kEnd;
        }
        m_out += "</section>\n";
        m_out += data;
    }

    // The fights as the companion's JSON lines, timelines included, packed
    // (CTextPacker) in a JSON object that says so. The object is ASCII
    // without "<", ">" or "&": nothing in it can end its element.
    std::string DataElement() {
        std::string element = "<script type=\"application/json\" id=\"fight-data\">\n"
                              "{\"format\":\"fights --timeline\",\"fights\":";
        Number(element, m_fights.size());
        element += ",\"compression\":\"zlib\",\"encoding\":\"base64\",\"data\":\"";
        CFightJsonWriter json(true);
        CTextPacker packer(element);
        std::string line;
        for (const FightRecord& fight : m_fights) {
            line.clear();
            json.Append(fight, line);
            packer.Append(line);
        }
        packer.Finish();
        element += "\"}\n</script>\n";
        return element;
    }

    const NightReport& m_night;
    const std::vector<FightRecord>& m_fights;
    std::string& m_out;
    std::vector<ui::FightRow> m_rows;
    ui::CFightChart m_chart;
};

} // namespace

std::u16string EndedText(FightEnd end) {
    switch (end) {
    case FightEnd::Experience:
        return u"경험치";
    case FightEnd::Idle:
        return u"유휴";
    case FightEnd::Stop:
        return u"중지";
    case FightEnd::Open:
        break;
    }
    return u"진행 중";
}

std::u16string DefaultReportTitle(const NightReport& night) {
    const NightSpan span = SpanOf(night.fights);
    if (!span.Known())
        return night.logName.empty() ? std::u16string(u"전투 보고서") : night.logName;
    return night.logName.empty() ? RangeText(span) : night.logName + u' ' + RangeText(span);
}

void AnonymiseParty(std::vector<FightRecord>& fights) {
    for (FightRecord& fight : fights)
        for (std::size_t m = 0; m < fight.memberNames.size(); ++m)
            if (!fight.memberNames[m].empty())
                fight.memberNames[m] = u"파티원 " + AsciiText(std::to_string(m + 1));
}

std::string WriteNightReport(const NightReport& night) {
    std::string out;
    out.reserve(4096 + night.fights.size() * 2048);
    CPageWriter(night, out).Write();
    return out;
}

} // namespace tallowick::report
