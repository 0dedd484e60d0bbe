#!/usr/bin/env bash
# Makes the Wine prefix in $WINEPREFIX draw the windows' Korean texts: the
# dialog fonts "맑은 고딕", "Malgun Gothic" and "MS Shell Dlg" are replaced by
# Noto Sans CJK KR (Debian's fonts-noto-cjk), which Wine finds through fontconfig.
set -euo pipefail
reg=$(mktemp "${TMPDIR:-/tmp}/wine-fonts.XXXXXX.reg")
trap 'rm -f "$reg"' EXIT
# regedit reads a version 5 file as UTF-16 with a byte order mark.
{
  printf '\xff\xfe'
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"맑은 고딕"="Noto Sans CJK KR"' \
    '"Malgun Gothic"="Noto Sans CJK KR"' \
    '"MS Shell Dlg"="Noto Sans CJK KR"' | iconv -f UTF-8 -t UTF-16LE
} > "$reg"
wine regedit "$(winepath -w "$reg")"
