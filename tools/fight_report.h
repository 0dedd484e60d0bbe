#pragma once

#include "fight_json.h"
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
        : m_format(format), m_json(timeline) {}

    void Print(const FightRecord& fight);

    // One line of JSON (CFightJsonWriter).
    static std::string Json(const FightRecord& fight, bool timeline = false);

private:
    void AppendJson(const FightRecord& fight, std::string& out);
    void PrintCsv(const FightRecord& fight);
    void PrintTable(const FightRecord& fight);

    FightFormat m_format;
    CFightJsonWriter m_json;
    bool m_headerDone = false;
    std::string m_out;
};

} // namespace tallowick::cli
