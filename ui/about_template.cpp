/*
 * Describes the About box as constant data, a caption, a font and a list of controls, which a
 * window toolkit can build the dialog from.
 */
#include "about_template.h"

#include "resource_ids.h"
#include "tallowick_version.h"

namespace tallowick::ui {

namespace {

using enum ControlKind;

// Kept at namespace scope because the template's span only points at this array. The version macro
// must be a string literal, since it is joined to the text before it at compile time.
constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, "IDC_STATIC_ICON", Icon, kNoStyle, u"", {14, 14, 20, 20}},
    {IDC_STATIC, "IDC_STATIC_VERSION", Static, kNoPrefix | kGroup, u"Tallowick, 버전 " TALLOWICK_VERSION_SHORT,
     {42, 14, 114, 8}},
    {IDC_STATIC, "IDC_STATIC_LINE", Static, kGroup, u"채팅 로그 대미지 측정기", {42, 26, 114, 8}},
    {IDOK, "IDOK", DefPushButton, kTabStop | kGroup, u"확인", {57, 59, 50, 14}},
    {IDC_STATIC, "IDC_STATIC_NOTE", Static, kCentred | kGroup,
     u"기록은 저장되지 않습니다.\n창을 닫으면 모든 집계가 사라집니다.", {12, 38, 143, 20}},
};

constexpr DialogTemplate kAboutTemplate{
    u"Tallowick 정보", 167, 80, DialogFrame::Modal, u"MS Shell Dlg", 9, 0, 1, kAboutControls,
};

} // namespace

const DialogTemplate& AboutTemplate() { return kAboutTemplate; }

} // namespace tallowick::ui
