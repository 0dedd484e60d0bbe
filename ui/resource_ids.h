#pragma once

// Resource ids, control ids and the string table, shared by every toolkit's windows.
namespace tallowick::ui {

// Dialog templates, strings and the icon.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_METER = 102;
inline constexpr int IDR_MAINFRAME = 128;

// System menu command that opens the About box.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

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

// Statics that no code addresses.
inline constexpr int IDC_STATIC = -1;

// String table.
inline constexpr char16_t kIdsAboutBox[] = u"Brindlecast 정보(&A)..."; // IDS_ABOUTBOX

} // namespace tallowick::ui
