/*
 * Holds the meter window's layout as constant data: one table of controls, wrapped with the
 * window's caption, size and font, and handed out by reference. Start and Stop both begin
 * disabled: CMeterController enables Start once a log file is chosen, and Stop once Start is
 * pressed. The two toggles' texts matter to behaviour, since the controller reads their state from
 * the caption: a first text other than kPartyLockOff or kTopmostOff would make the first press
 * switch off instead of on. The labels share IDC_STATIC, so only their names tell them apart.
 */
#include "meter_template.h"

#include "resource_ids.h"

namespace tallowick::ui {

namespace {

using enum ControlKind;

// Shared by the five party name fields, so a style added here reaches all of them.
constexpr unsigned kPartyEdit = kTabStop;
// For the DPS and totals lists only; the event log has kNoStyle and so is no tab stop.
constexpr unsigned kList = kTabStop;

// In template order, which is the Tab order. Left column: path, party names,
// the two toggles, the opacity slider and the note; middle: the three buttons
// over the DPS and totals lists; right: the event log.
constexpr ControlTemplate kControls[] = {
    {IDC_FIND_FILE, "IDC_FIND_FILE", PushButton, kTabStop, u"파일 찾기", {124, 7, 45, 14}},
    {IDC_START, "IDC_START", DefPushButton, kTabStop | kDisabled, u"시작", {169, 7, 38, 14}},
    {IDC_STOP, "IDC_STOP", PushButton, kTabStop | kDisabled, u"정지", {208, 7, 34, 14}},
    {IDC_PARTY1, "IDC_PARTY1", Edit, kPartyEdit, u"", {47, 24, 75, 14}},
    {IDC_PARTY1 + 1, "IDC_PARTY2", Edit, kPartyEdit, u"", {47, 39, 75, 14}},
    {IDC_PARTY1 + 2, "IDC_PARTY3", Edit, kPartyEdit, u"", {47, 54, 75, 14}},
    {IDC_PARTY1 + 3, "IDC_PARTY4", Edit, kPartyEdit, u"", {47, 69, 75, 14}},
    {IDC_PARTY1 + 4, "IDC_PARTY5", Edit, kPartyEdit, u"", {47, 84, 75, 14}},
    {IDC_PARTY_LOCK, "IDC_PARTY_LOCK", PushButton, kTabStop, u"파티원 입력 완료", {12, 102, 65, 14}},
    {IDC_TOPMOST, "IDC_TOPMOST", PushButton, kTabStop, u"항상위 설정", {78, 102, 44, 14}},
    {IDC_OPACITY, "IDC_OPACITY", Trackbar, kTabStop | kBothTicks, u"", {14, 116, 109, 19}},
    {IDC_DPS_LIST, "IDC_DPS_LIST", ListBox, kList, u"", {124, 32, 117, 100}},
    {IDC_TOTAL_LIST, "IDC_TOTAL_LIST", ListBox, kList, u"", {125, 144, 116, 51}},
    {IDC_LOG_PATH, "IDC_LOG_PATH", Edit, kReadOnly, u"", {7, 8, 115, 12}},
    {IDC_LOG_LIST, "IDC_LOG_LIST", ListBox, kNoStyle, u"", {245, 7, 387, 188}},
    {IDC_STATIC, "IDC_STATIC_DPS", Static, kCentred, u"초당 데미지", {125, 23, 116, 8}},
    {IDC_STATIC, "IDC_STATIC_TOTAL", Static, kCentred, u"총 데미지", {126, 135, 114, 8}},
    {IDC_STATIC, "IDC_STATIC_PARTY1", Static, kNoStyle, u"파티원1:", {16, 27, 28, 8}},
    {IDC_STATIC, "IDC_STATIC_PARTY2", Static, kNoStyle, u"파티원2:", {16, 42, 28, 8}},
    {IDC_STATIC, "IDC_STATIC_PARTY3", Static, kNoStyle, u"파티원3:", {16, 57, 28, 8}},
    {IDC_STATIC, "IDC_STATIC_PARTY4", Static, kNoStyle, u"파티원4:", {16, 72, 28, 8}},
    {IDC_STATIC, "IDC_STATIC_PARTY5", Static, kNoStyle, u"파티원5:", {16, 87, 28, 8}},
    {IDC_STATIC, "IDC_STATIC_NOTE", Static, kCentred,
     u"도트데미지는 제대로 집계되지 않음\n"
     u"정령성의 경우, DPS에 X2를 해야 DPS가 정확합니다.\n"
     u"파티원은 2명까지 적는걸 권장합니다.(많이 입력시 렉 걸림)\n"
     u"(제작자의 최적화 문제입니다.)\n"
     u"크기조절이 가능합니다.",
     {3, 140, 122, 56}},
};

// The size leaves a margin of 7 beyond the event log: 245 + 387 = 632 of 639 across, 7 + 188 = 195
// of 202 down. Widening that list means widening the window too.
constexpr DialogTemplate kMeterTemplate{
    u"Tallowick", 639, 202, DialogFrame::MainWindow, u"맑은 고딕", 8, 400, 129, kControls,
};

} // namespace

// The reference stays valid for the whole run, as the template is a namespace-scope constant.
const DialogTemplate& MeterTemplate() { return kMeterTemplate; }

} // namespace tallowick::ui
