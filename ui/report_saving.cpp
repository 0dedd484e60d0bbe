/*
 * Gathers the night's fights into one list, offers a dated file name for it and writes the report
 * where the view says. SaveNightReport drives the rest: it collects the fights, names the file
 * from them, asks for a path, writes, and shows a message only when the write failed.
 */
#include "report_saving.h"

#include "atomic_file.h"
#include "log_stamp.h"
#include "night_report.h"
#include "utf_conversion.h"

namespace tallowick::ui {

std::vector<FightRecord> FightsToReport(const CFightRecorder& recorder,
                                        const std::deque<FightRecord>& earlier) {
    std::vector<FightRecord> fights;
    fights.reserve(earlier.size() + recorder.KeptCount() + 1);
    fights.insert(fights.end(), earlier.begin(), earlier.end());
    for (std::size_t i = 0; i < recorder.KeptCount(); ++i)
        fights.push_back(recorder.Kept(i));
    if (std::optional<FightRecord> running = recorder.RunningFight())
        fights.push_back(std::move(*running));
    return fights;
}

std::u16string SuggestedReportName(const std::vector<FightRecord>& fights) {
    for (const FightRecord& fight : fights) {
        if (fight.start == kUnknownTime)
            continue;
        // Dots become dashes, so "2026.12.15" gives "2026-12-15" and the only dot left in the name
        // is the one before html.
        std::string date = FormatLogStamp(fight.start).substr(0, 10); // "2026.12.15"
        for (char& c : date)
            if (c == '.')
                c = '-';
        return u"전투 보고서 " + FromUtf8(date) + u".html";
    }
    return u"전투 보고서.html";
}

std::u16string ReportSaveError(const std::filesystem::path& path, const std::string& reason) {
    // u8string gives UTF-8 whatever the platform's narrow encoding; `name` has to outlive the view
    // made over its bytes.
    const std::u8string name = path.u8string();
    return u"보고서를 저장하지 못했습니다.\n" +
           FromUtf8(std::string_view(reinterpret_cast<const char*>(name.data()), name.size())) +
           u"\n" + FromUtf8(reason);
}

bool SaveNightReport(const CFightRecorder& recorder, const std::deque<FightRecord>& earlier,
                     IReportSaveView& view) {
    report::NightReport night;
    // Taken before the dialog opens, so the suggested name and the report come from the same list.
    night.fights = FightsToReport(recorder, earlier);
    const std::optional<std::filesystem::path> path =
        view.AskReportPath(SuggestedReportName(night.fights));
    if (!path)
        return false;
    const std::string failure = WriteFileAtomically(*path, report::WriteNightReport(night));
    if (!failure.empty()) {
        view.ShowReportError(ReportSaveError(*path, failure));
        return false;
    }
    return true;
}

} // namespace tallowick::ui
