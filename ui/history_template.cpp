#include "history_template.h"

#include "resource_ids.h"

namespace tallowick::ui {

namespace {

using enum ControlKind;

// In template order, which is the Tab order: the fights over the combatants
// of the selected one, then the two buttons at the bottom right. The lists
// are wide enough for rows of ten-digit figures and a name of ten syllables,
// and show ten fights and all six combatants without scrolling.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, "IDC_STATIC_FIGHTS", Static, kNoStyle, u"전투", {7, 7, 266, 8}},
    {IDC_FIGHT_LIST, "IDC_FIGHT_LIST", ListBox, kTabStop, u"", {7, 17, 266, 92}},
    {IDC_STATIC, "IDC_STATIC_MEMBERS", Static, kNoStyle, u"전투원", {7, 114, 266, 8}},
    {IDC_FIGHT_MEMBERS, "IDC_FIGHT_MEMBERS", ListBox, kTabStop | kShareBars, u"",
     {7, 124, 266, 62}},
    {IDC_COPY_SUMMARY, "IDC_COPY_SUMMARY", DefPushButton, kTabStop, u"복사", {169, 192, 50, 14}},
    {IDCANCEL, "IDCANCEL", PushButton, kTabStop, u"닫기", {223, 192, 50, 14}},
};

constexpr DialogTemplate kHistoryTemplate{
    u"전투 기록", 280, 213, DialogFrame::Modeless, u"맑은 고딕", 8, 400, 129, kControls,
};

} // namespace

const DialogTemplate& HistoryTemplate() {
    return kHistoryTemplate;
}

} // namespace tallowick::ui
