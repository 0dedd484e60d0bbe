#pragma once

#include "fight_recorder.h"

#include <array>
#include <string>

namespace tallowick {

// A fight as one line of JSON, the companion's `fights` form and the data of
// a night's report:
// {"fight":1,"start":"2026.12.15 12:00:00","end":"2026.12.15 12:01:10","seconds":70,
//  "ended_by":"experience","names":["나","강철검","","","",""],"damage":[6 integers],
//  "active_ms":[6 integers],"deaths":[6 integers],"target":"고블린"}
// (times "" while unknown; names: "나", then the party fields as given;
// a fight read from the log's earlier part has "label":"A12" after its
// number, FightLabel),
// then, when asked, after "target":
//  "timeline":{"bucket_seconds":B,"damage":[[6 integers],...]}
// with one list per bucket of the fight's timeline, in time order; a line
// feed ends it. Strings escape '"', '\' and control characters only.
class CFightJsonWriter {
public:
    explicit CFightJsonWriter(bool timeline = false) : m_timeline(timeline) {}

    // Appends the fight's line to `out`.
    void Append(const FightRecord& fight, std::string& out);

private:
    bool m_timeline = false;
    // The names part of the line, made again only when the names change.
    std::array<std::u16string, kPartySize> m_namesOf;
    std::string m_names;
    bool m_namesMade = false;
};

// A JSON string of UTF-8 text, quotes included.
std::string JsonString(std::string_view utf8);

} // namespace tallowick
