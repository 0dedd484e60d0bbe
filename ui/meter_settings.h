#pragma once

#include "beside_placement.h"
#include "fight_history_rows.h"
#include "meter_commands.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallowick::ui {

// One history list's columns as the player left them: each column's width in
// pixels (empty: the template's widths) and the column it sorts by.
struct ListLayout {
    std::vector<int> widths;
    SortOrder order;
    bool operator==(const ListLayout&) const = default;
};

// The history window as the player left it: its frame in screen pixels
// (none: beside the meter, where it opens the first time), whether it was
// open, and its two lists.
struct HistoryLayout {
    std::optional<ScreenRect> frame;
    bool open = false;
    ListLayout fights{{}, kDefaultFightOrder};
    ListLayout combatants{{}, kDefaultMemberOrder};
    bool operator==(const HistoryLayout&) const = default;
};

// What the meter remembers when the player asks it to. Tallies and fights are
// never among them. The defaults are the window as it starts without settings.
struct MeterSettings {
    static constexpr std::size_t kPartyFields = 5;
    std::u16string logPath;
    std::array<std::u16string, kPartyFields> partyNames;
    bool partyLocked = false;
    int opacity = kOpacityStart; // the slider's position, kOpacityMin to kOpacityMax
    bool topmost = false;
    std::optional<ScreenPoint> meterCorner; // none: where the window opens by itself
    HistoryLayout history;
    bool operator==(const MeterSettings&) const = default;
};

// The longest party name a field takes: the default text limit of a
// single-line field, the same in every toolkit.
inline constexpr std::size_t kPartyNameMaxUnits = 32767;
// The most pixels a remembered column may be wide.
inline constexpr int kColumnWidthMax = 10000;

// Where the remembered settings are kept: one file. The store only moves
// bytes; what they mean is the settings file format's.
class IMeterSettings {
  public:
    virtual ~IMeterSettings() = default;

    // The file's full path, as the player is told it.
    virtual std::u16string Location() const = 0;

    struct ReadResult {
        bool exists = false; // false: no file, and nothing else is set
        std::string bytes;   // the file's first bytes, at most the limit asked for + 1
        std::string error;   // UTF-8; not empty when the file is there but unreadable
    };
    // The file's first `limit + 1` bytes at most, so that a file over the
    // limit shows itself without being read whole.
    virtual ReadResult Read(std::size_t limit) = 0;
    // Replaces the file whole with `bytes`, or leaves the old one whole: ""
    // when it worked, else the reason (UTF-8).
    virtual std::string Write(std::string_view bytes) = 0;
    // Deletes the file: "" when it worked or there was none, else the reason.
    virtual std::string Remove() = 0;
};

} // namespace tallowick::ui
