#include "history_template.h"

#include "resource_ids.h"

namespace tallowick::ui {

namespace {

using enum ControlKind;
using enum ColumnAlign;

// The fight list's columns: number, the enemy that took the most damage, the
// start time of day, the length, the party's damage and the party's DPS.
constexpr ReportColumn kFightColumns[] = {
    {u"번호", 48, Right}, {u"대상", 68, Left}, {u"시작", 40, Left},
    {u"길이", 30, Right}, {u"합계", 62, Right}, {u"DPS", 44, Right},
};

// The selected fight's combatants: name, damage, share (with its bar),
// active time, DPS and deaths.
constexpr ReportColumn kMemberColumns[] = {
    {u"이름", 76, Left},  {u"대미지", 58, Right}, {u"비율", 36, Right, true},
    {u"시간", 30, Right}, {u"DPS", 58, Right},    {u"사망", 26, Right},
};

// In template order, which is the Tab order: the fights over the combatants
// of the selected one, the chart of its DPS over time, then the report's
// button at the bottom left and the two buttons at the bottom right. The columns hold ten-digit figures and a name of ten
// syllables; the lists show ten fights and all six combatants under their
// headers without scrolling. The chart takes no focus: what it shows is
// also in its text and in the lists.
constexpr ControlTemplate kHistoryControls[] = {
    {IDC_STATIC, "IDC_STATIC_FIGHTS", Static, kNoStyle, u"전투", {7, 7, 306, 8}},
    {IDC_FIGHT_LIST, "IDC_FIGHT_LIST", ReportList, kTabStop, u"", {7, 17, 306, 104},
     kFightColumns},
    {IDC_STATIC, "IDC_STATIC_MEMBERS", Static, kNoStyle, u"전투원", {7, 126, 306, 8}},
    {IDC_FIGHT_MEMBERS, "IDC_FIGHT_MEMBERS", ReportList, kTabStop, u"", {7, 136, 306, 74},
     kMemberColumns},
    {IDC_STATIC, "IDC_STATIC_CHART", Static, kNoStyle, u"초당 대미지", {7, 215, 306, 8}},
    {IDC_FIGHT_CHART, "IDC_FIGHT_CHART", Chart, kNoStyle, u"초당 대미지", {7, 225, 306, 92}},
    {IDC_SAVE_REPORT, "IDC_SAVE_REPORT", PushButton, kTabStop, u"보고서 저장(&S)...",
     {7, 323, 80, 14}},
    {IDC_COPY_SUMMARY, "IDC_COPY_SUMMARY", DefPushButton, kTabStop, u"복사", {209, 323, 50, 14}},
    {IDCANCEL, "IDCANCEL", PushButton, kTabStop, u"닫기", {263, 323, 50, 14}},
};

constexpr DialogTemplate kHistoryTemplate{
    u"전투 기록", 320, 344, DialogFrame::Modeless, u"맑은 고딕", 8, 400, 129, kHistoryControls,
};

} // namespace

const DialogTemplate& HistoryTemplate() {
    return kHistoryTemplate;
}

} // namespace tallowick::ui
