#!/usr/bin/env bash
# Checks that Windows executables are safe to start from a folder full of
# other downloads, from their headers alone (x86_64-w64-mingw32-objdump):
# - every DLL they import is one that Windows maps from its KnownDLLs list
#   (or KERNEL32): the loader never looks for those beside the program;
# - they import neither comctl32 nor comdlg32: the programs load both from
#   the system folder at run time (platform/win32/system_dlls), so an import
#   is a mistake even where the DLL is a known one;
# - they import SetDefaultDllDirectories, which they call first thing so that
#   later loads search the system folder only;
# - ASLR, high-entropy ASLR and NX stay on (DllCharacteristics 0x20, 0x40, 0x100).
# Usage: scripts/check-windows-exe.sh EXE...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 EXE..." >&2; exit 2; }
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
# Windows 10 and 11's HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs.
known="advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32
  msctf msvcrt normaliz nsi ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi
  user32 wldap32 ws2_32"
# Loaded from the system folder at run time: an import of either fails.
loaded="comctl32 comdlg32"
status=0
for exe in "$@"; do
  headers=$("$objdump" -p "$exe")
  imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | sort -u)
  for dll in $imports; do
    name=${dll,,}
    if grep -qw "${name%.dll}" <<<"$loaded"; then
      echo "$exe imports $dll, which it must load from the system folder at run time" >&2
      status=1
    elif ! grep -qw "${name%.dll}" <<<"$known"; then
      echo "$exe imports $dll, which the loader may find beside the program" >&2
      status=1
    fi
  done
  if ! grep -qE '^\s+[0-9a-f]+\s+[0-9]+\s+SetDefaultDllDirectories$' <<<"$headers"; then
    echo "$exe does not import SetDefaultDllDirectories" >&2
    status=1
  fi
  characteristics=$(sed -n 's/^DllCharacteristics\s*//p' <<<"$headers")
  if (((16#$characteristics & 0x160) != 0x160)); then
    echo "$exe has DllCharacteristics $characteristics: ASLR, high-entropy ASLR or NX is off" >&2
    status=1
  fi
  echo "$exe: imports" $imports "; DllCharacteristics $characteristics"
done
exit $status
