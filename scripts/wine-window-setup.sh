#!/usr/bin/env bash
# Prepares the Wine prefix in $WINEPREFIX for the program's windows on an X
# server without a window manager, such as Xvfb:
# - the dialog fonts "맑은 고딕", "Malgun Gothic" and "MS Shell Dlg" are
#   replaced by Noto Sans CJK KR (Debian's fonts-noto-cjk), so Korean texts show;
# - Wine manages its windows itself: waiting for a window manager that is not
#   there would cost two seconds whenever a window closes.
set -euo pipefail
reg=$(mktemp "${TMPDIR:-/tmp}/wine-window-setup.XXXXXX.reg")
trap 'rm -f "$reg"' EXIT
# regedit reads a version 5 file as UTF-16 with a byte order mark.
{
  printf '\xff\xfe'
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"맑은 고딕"="Noto Sans CJK KR"' \
    '"Malgun Gothic"="Noto Sans CJK KR"' \
    '"MS Shell Dlg"="Noto Sans CJK KR"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' \
    '"Managed"="N"' | iconv -f UTF-8 -t UTF-16LE
} > "$reg"
wine regedit "$(winepath -w "$reg")"
