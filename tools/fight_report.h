#pragma once

#include "fight_recorder.h"

#include <string>

namespace tallowick::cli {

// The forms in which the companion prints fights.
enum class FightFormat { Json, Csv, Table, Summary };

// Writes fights to standard output in one form, each as it is handed over;
// the CSV and table forms start with their header.
class CFightReport {
public:
    // `timeline`: each JSON line also holds the fight's damage over time.
    explicit CFightReport(FightFormat format, bool timeline = false)
        : m_format(format), m_timeline(timeline) {}

    void Print(const FightRecord& fight);

    // One line of JSON:
    // {"fight":1,"start":"2026.12.15 12:00:00","end":"2026.12.15 12:01:10","seconds":70,
    //  "ended_by":"experience","names":["나","강철검","","","",""],"damage":[6 integers],
    //  "active_ms":[6 integers],"deaths":[6 integers]}
    // (times "" while unknown; names: "나", then the party fields as given),
    // then, when asked, after "target":
    //  "timeline":{"bucket_seconds":B,"damage":[[6 integers],...]}
    // with one list per bucket of the fight's timeline, in time order.
    static std::string Json(const FightRecord& fight, bool timeline = false);

private:
    void AppendJson(const FightRecord& fight, std::string& out);
    void PrintCsv(const FightRecord& fight);
    void PrintTable(const FightRecord& fight);

    FightFormat m_format;
    bool m_timeline = false;
    bool m_headerDone = false;
    // The names part of the JSON line, made again only when the names change.
    std::array<std::u16string, kPartySize> m_jsonNamesOf;
    std::string m_jsonNames;
    bool m_jsonNamesMade = false;
    std::string m_out;
};

} // namespace tallowick::cli
