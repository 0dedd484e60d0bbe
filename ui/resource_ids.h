#pragma once

// Resource ids, control ids and the string table, shared by every toolkit's windows.
namespace tallowick::ui {

// Dialog templates, strings and the icon.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_METER = 102;
inline constexpr int IDD_HISTORY = 103;
inline constexpr int IDR_MAINFRAME = 128;

// System menu command that opens the About box.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
// Menu commands of the meter window beside the About item: open the fight
// history, and copy the summary of the running fight (or of the last one).
// System menu commands keep their low four bits 0, which the 0xFFF0 mask drops.
inline constexpr unsigned IDM_HISTORY = 0x0020;
inline constexpr unsigned IDM_COPY_LAST_FIGHT = 0x0030;
// Checkable menu command: remember the window's settings between runs.
inline constexpr unsigned IDM_REMEMBER = 0x0040;

// Controls of IDD_METER.
inline constexpr int IDC_FIND_FILE = 1001;
inline constexpr int IDC_LOG_PATH = 1003;
inline constexpr int IDC_LOG_LIST = 1004;
inline constexpr int IDC_DPS_LIST = 1007;
inline constexpr int IDC_TOTAL_LIST = 1008;
inline constexpr int IDC_STOP = 1009;
inline constexpr int IDC_PARTY1 = 1010; // to IDC_PARTY1 + 4 for party member 5
inline constexpr int IDC_TOPMOST = 1015;
inline constexpr int IDC_OPACITY = 1016;
inline constexpr int IDC_PARTY_LOCK = 1017;
inline constexpr int IDC_START = 1018;

// Controls of IDD_ABOUTBOX: OK has the system's own id, which <windows.h>
// defines as a macro of the same value.
#ifndef IDOK
inline constexpr int IDOK = 1;
#endif

// Controls of IDD_HISTORY. Close has the system's Cancel id, which Escape
// presses; <windows.h> defines it as a macro of the same value.
inline constexpr int IDC_FIGHT_LIST = 1101;
inline constexpr int IDC_FIGHT_MEMBERS = 1102;
inline constexpr int IDC_COPY_SUMMARY = 1103;
inline constexpr int IDC_FIGHT_CHART = 1104;
inline constexpr int IDC_SAVE_REPORT = 1105;
// The row of 이전 전투 읽기 that the Win32 window adds below the template's.
inline constexpr int IDC_READ_EARLIER = 1106;
inline constexpr int IDC_EARLIER_RANGE = 1107;
inline constexpr int IDC_EARLIER_PROGRESS = 1108;
inline constexpr int IDC_EARLIER_TEXT = 1109;
inline constexpr int IDC_CANCEL_READ = 1110;
#ifndef IDCANCEL
inline constexpr int IDCANCEL = 2;
#endif

// Statics that no code addresses.
inline constexpr int IDC_STATIC = -1;

// String table.
inline constexpr char16_t kIdsAboutBox[] = u"Brindlecast 정보(&A)..."; // IDS_ABOUTBOX
inline constexpr char16_t kMenuHistory[] = u"전투 기록(&H)...";            // IDM_HISTORY
inline constexpr char16_t kMenuCopyLastFight[] = u"마지막 전투 복사(&C)";   // IDM_COPY_LAST_FIGHT
inline constexpr char16_t kMenuRemember[] = u"설정 기억(&R)";                 // IDM_REMEMBER

// The string table's text of an entry, as res/tallowick.rc holds it for
// Windows; "" for an id it does not hold.
constexpr const char16_t* StringTableText(int id) {
    return id == IDS_ABOUTBOX ? kIdsAboutBox : u"";
}

} // namespace tallowick::ui
