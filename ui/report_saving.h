#pragma once

#include "fight_recorder.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The history window's "보고서 저장(&S)..." without a toolkit: which fights,
// the file name offered, the writing and the message when it fails. Each
// toolkit shows only its save dialog and the message.
namespace tallowick::ui {

// What saving a report needs of its window.
class IReportSaveView {
public:
    // The platform's save dialog, offering `suggestedName` in the user's
    // documents; the path chosen, or nothing when cancelled.
    virtual std::optional<std::filesystem::path> AskReportPath(
        const std::u16string& suggestedName) = 0;
    // A modal message that the report was not saved.
    virtual void ShowReportError(const std::u16string& text) = 0;

protected:
    ~IReportSaveView() = default;
};

// The fights the history window holds, oldest first: those read from the
// log's earlier part (older than every followed one), the kept ones, then
// the running one.
std::vector<FightRecord> FightsToReport(const CFightRecorder& recorder,
                                        const std::deque<FightRecord>& earlier);

// The file name offered: "전투 보고서 2026-12-15.html" from the date of the
// night's first fight with a time, "전투 보고서.html" when none has one.
std::u16string SuggestedReportName(const std::vector<FightRecord>& fights);

// "보고서를 저장하지 못했습니다.\nPATH\nREASON".
std::u16string ReportSaveError(const std::filesystem::path& path, const std::string& reason);

// Asks the view for a path and writes the report of the window's fights
// (FightsToReport) there, whole or not at all; a failure is shown with its
// reason. True when a report was written.
bool SaveNightReport(const CFightRecorder& recorder, const std::deque<FightRecord>& earlier,
                     IReportSaveView& view);

} // namespace tallowick::ui
