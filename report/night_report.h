#pragma once

#include "fight_recorder.h"

#include <string>
#include <vector>

// A night's fights as one self-contained HTML page: no external URL, its
// style and script inside, readable without the script. The same fights
// give the same bytes on every platform.
//
// The page holds, in order: a header (title, log name, time range, party,
// the number of fights and their fighting time, the night's totals per
// combatant), a chart of the night (a bar per fight along the night's time,
// as high as its DPS and as wide as its length), the table of the fights,
// each target fought more than once with its tries side by side, each fight
// in a closed <details> (its combatants, its DPS chart, its party-chat line
// with a copy button), and the fights as the companion's JSON lines with
// their timelines in a <script type="application/json">.
namespace tallowick::report {

struct NightReport {
    // The page's title; empty: the log's name and the night's time range.
    std::u16string title;
    // The log file's name, shown in the header when there is one.
    std::u16string logName;
    // The fights, oldest first.
    std::vector<FightRecord> fights;
};

std::string WriteNightReport(const NightReport& night);

// The title a report gets when none is given: "LOG 2026.12.15 12:00:00 ~
// 2026.12.16 01:10:00" (the first start and the last end the fights know),
// the log's name alone without them; without a log name the time range
// alone, or "전투 보고서".
std::u16string DefaultReportTitle(const NightReport& night);

// Names the party members of every fight "파티원 1" to "파티원 5" by their
// field, empty fields left empty.
void AnonymiseParty(std::vector<FightRecord>& fights);

// What a report says of how a fight ended: "경험치", "유휴", "중지", "진행 중".
std::u16string EndedText(FightEnd end);

} // namespace tallowick::report
