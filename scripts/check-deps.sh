#!/usr/bin/env bash
# Checks that scripts/deps.sh lists what a build really used, so that a new
# machine gets it: a machine that already has everything would pass any
# build, and proves nothing about the install step.
#
#   scripts/check-deps.sh [--deps DEPS_SH] MODE BUILD_FOLDER...
#
# MODE is a mode of deps.sh (plain for the one without a name; test, windows,
# package, ...). From each BUILD_FOLDER, after its build and tests, it takes
# every file from outside the source tree that the build read or its
# programs load:
#   - the headers each compilation read (ninja's dependency log);
#   - the CMake package files that find_package found (the *_DIR entries of
#     CMakeCache.txt);
#   - the shared libraries that the built Linux programs load, as the loader
#     resolves them (ldd);
# and the programs and run-time files that the mode's scripts and tests use
# (the table below). Each file is mapped to its package with dpkg -S. The
# check fails, naming the file and its package, unless the package is in the
# mode's list, is pulled in by one of the listed packages through Depends or
# Pre-Depends, is Essential, or is in build-essential's closure. It reads
# only the local package database: no network.
set -euo pipefail
# Nothing ends this check without saying where.
trap 'echo "check-deps: command failed at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
source_root=$PWD

deps_sh=scripts/deps.sh
if [ "${1:-}" = --deps ]; then
  deps_sh=$2
  shift 2
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 [--deps DEPS_SH] MODE [BUILD_FOLDER...]" >&2
  exit 2
fi
mode=$1
shift
folders=("$@")

# The programs and run-time files that each mode's scripts and tests use, by
# name (looked up on PATH) or by absolute path. The compilers and CMake's own
# tools come through the build folders' caches as well.
programs_plain=(cmake ctest ninja c++ xvfb-run Xvfb xauth
  /usr/lib/qt6/libexec/moc
  /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqoffscreen.so
  /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
programs_windows=(cmake ctest ninja x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres
  x86_64-w64-mingw32-strip x86_64-w64-mingw32-objdump wine wineserver Xvfb zip
  /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
programs_package=(cmake cpack dpkg-shlibdeps dpkg-deb file lintian)
# The report's browser test: the browser, its driver and Selenium.
programs_browser=(/usr/bin/python3 chromium chromedriver
  /usr/lib/python3/dist-packages/selenium/__init__.py)
# The fuzz targets link libFuzzer's runtime, which no depfile names.
programs_fuzz=(clang clang++)
if command -v clang++ >/dev/null; then
  programs_fuzz+=("$(clang++ -print-runtime-dir)/libclang_rt.fuzzer-x86_64.a")
fi
case "$mode" in
  plain) list_args=(--list) programs=("${programs_plain[@]}") ;;
  windows) list_args=(--list windows) programs=("${programs_windows[@]}") ;;
  package) list_args=(--list package) programs=("${programs_plain[@]}" "${programs_package[@]}") ;;
  test)
    list_args=(--list test)
    programs=("${programs_plain[@]}" "${programs_windows[@]}" "${programs_package[@]}"
      "${programs_fuzz[@]}" "${programs_browser[@]}")
    ;;
  *) list_args=(--list "$mode") programs=() ;;
esac
mapfile -t listed < <(bash "$deps_sh" "${list_args[@]}")
[ ${#listed[@]} -gt 0 ] || { echo "check-deps: $deps_sh lists nothing for $mode" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- The files used -------------------------------------------------------
used=$work/used # lines "FILE<TAB>WHERE FROM"
: >"$used"
for folder in "${folders[@]}"; do
  [ -f "$folder/CMakeCache.txt" ] || { echo "check-deps: $folder is not a build folder" >&2; exit 2; }
  # Headers, as the compilers' depfiles gave them to ninja.
  ninja -C "$folder" -t deps 2>/dev/null | sed -n 's/^    //p' | sort -u |
    sed "s|\$|\t$folder: a header the build read|" >>"$used"
  # The folders that find_package took its package files from.
  sed -n 's/^[A-Za-z0-9_]*_DIR:[A-Z]*=\(\/.*\)$/\1/p' "$folder/CMakeCache.txt" | sort -u |
    while read -r dir; do
      [ -d "$dir" ] || continue
      find "$dir" -maxdepth 1 -type f -name '*.cmake' -print -quit
    done | sed "s|\$|\t$folder: a CMake package file|" >>"$used"
  # The compilers that CMake found. (Its archiver and linker are looked for
  # among several names, with binutils' as the fallback that build-essential
  # brings: a machine that happens to have LLVM's finds those first.)
  sed -n 's/^CMAKE_\(CXX_COMPILER\|C_COMPILER\|RC_COMPILER\|MAKE_PROGRAM\):[A-Z]*=\(\/.*\)$/\2/p' \
    "$folder/CMakeCache.txt" | sed "s|\$|\t$folder: a tool of the build|" >>"$used"
  # Shared libraries that the built Linux programs load.
  find "$folder" -path '*/CMakeFiles' -prune -o -type f -perm -u+x -print |
    while read -r program; do
      cmp -s -n 4 "$program" <(printf '\177ELF') || continue
      # A static program has no libraries to list: ldd says so and fails.
      { ldd "$program" 2>/dev/null || true; } | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p'
    done | sort -u | sed "s|\$|\t$folder: a library its programs load|" >>"$used"
done
for program in "${programs[@]}"; do
  if [[ $program = /* ]]; then
    path=$program
  else
    path=$(command -v "$program" || true)
  fi
  if [ -z "$path" ] || [ ! -e "$path" ]; then
    echo "check-deps: $program, which the $mode scripts run, is not on this machine" >&2
    echo "missing-program $program" >>"$work/failures"
    continue
  fi
  printf '%s\t%s\n' "$path" "a program or file the scripts use" >>"$used"
done

# Files of the source tree and of the build folders are the project's own
# (a link in a build folder that leads outside, such as the Windows build's
# CLI11 folder, counts where it leads).
outside=$work/outside
cut -f1 "$used" | sed "s|^\([^/]\)|$source_root/\1|" >"$work/paths"
xargs -a "$work/paths" -d '\n' realpath -m -s >"$work/plain"
xargs -a "$work/paths" -d '\n' realpath -m >"$work/real"
paste "$work/plain" "$work/real" <(cut -f2 "$used") |
  awk -F'\t' -v root="$source_root/" 'substr($2, 1, length(root)) != root' | sort -u >"$outside"

# --- Their packages ---------------------------------------------------------
# dpkg -S takes many paths at once; a path that no package owns is reported on
# stderr and left out of the answer.
owner=$work/owner # lines "FILE<TAB>PACKAGE"
# With merged /usr, /lib/x and /usr/lib/x are one file: the package may have
# listed either, so both are asked.
cut -f1,2 "$outside" | tr '\t' '\n' | sort -u |
  awk '{ print }
       /^\/usr\/(bin|sbin|lib|lib64)\// { print substr($0, 5) }
       /^\/(bin|sbin|lib|lib64)\// { print "/usr" $0 }' | sort -u >"$work/candidates"
{ xargs -a "$work/candidates" -d '\n' dpkg-query -S 2>/dev/null || true; } |
  sed -n 's/^\([^ :,]*\)\(:[a-z0-9]*\)\?: \(\/.*\)$/\3\t\1/p' | sort -u >"$owner"

# --- What may be used ------------------------------------------------------
closure() {
  apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "$@" 2>/dev/null | grep -v '^[ <]' | sed 's/:.*//'
}
allowed=$work/allowed
{
  closure "${listed[@]}"
  closure build-essential
  dpkg-query -W -f='${Package} ${Essential}\n' | awk '$2 == "yes" { print $1 }'
} | sort -u >"$allowed"

# --- The verdict ------------------------------------------------------------
verdict=$work/verdict
awk -F'\t' -v mode="$mode" '
  FILENAME == ARGV[1] { owner[$1] = $2; next }
  FILENAME == ARGV[2] { allowed[$1] = 1; next }
  {
    plain = $1; real = $2; from = $3; package = ""
    n = split(plain "\t" real, paths, "\t")
    for (i = 1; i <= n && package == ""; i++) {
      p = paths[i]
      if (p in owner) package = owner[p]
      else if (("/usr" p) in owner) package = owner["/usr" p]
      else if (substr(p, 1, 5) == "/usr/" && (substr(p, 5) in owner)) package = owner[substr(p, 5)]
    }
    if (package == "") {
      print "check-deps: " plain " (" from ") belongs to no Debian package"
    } else if (!(package in allowed) && !(package in told)) {
      told[package] = 1
      print "check-deps: " plain " (" from ") comes from " package \
        ", which deps.sh does not install for " mode
    }
  }' "$owner" "$allowed" "$outside" >"$verdict"

failed=0
[ -s "$work/failures" ] && failed=1
[ -s "$verdict" ] && { cat "$verdict" >&2; failed=1; }
count=$(wc -l <"$outside")
if [ $failed -ne 0 ]; then
  echo "check-deps: $mode: FAILED ($count files checked)" >&2
  exit 1
fi
echo "check-deps: $mode: $count files from outside the tree, all from packages that deps.sh installs"
