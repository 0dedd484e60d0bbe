#!/usr/bin/env bash
# The one list of the Debian 12 packages that this project's commands need.
# Installs those of a mode that are missing (with sudo when not run as root):
#
#   scripts/deps.sh              building by hand with the defaults (the meter,
#                                the companion, the tests and the benchmarks),
#                                scripts/run.sh and scripts/screenshot.sh
#   scripts/deps.sh test         everything scripts/test.sh runs: the above, the
#                                fuzz targets, the Windows cross-build and its
#                                tests under Wine, the Debian package, the
#                                report's test in a headless browser
#   scripts/deps.sh windows      scripts/build-windows.sh and test-windows.sh only
#   scripts/deps.sh package      scripts/package.sh and scripts/check_package.sh
#   scripts/deps.sh bench        the benchmark scripts in bench/
#   scripts/deps.sh screenshots  scripts/screenshot-windows.sh
#
# `scripts/deps.sh --list MODE` prints a mode's packages, one a line, and
# installs nothing (scripts/check-deps.sh reads the lists that way).
set -euo pipefail

# Configuring, compiling and linking on Linux; build-essential brings the
# compiler, make and the C library's headers.
build=(build-essential cmake ninja-build)
# The meter window, the companion's options, zlib for the report's packed
# data, and the tests and benchmarks that a default build compiles. The
# window shows Korean with the CJK fonts; Xvfb gives the screenshot script a
# display.
meter=(
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libcli11-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk xvfb xauth
)
# The Windows programs and their tests: the cross-compiler, CLI11, zlib built
# for Windows, and GoogleTest's sources (built for Windows here), Wine on Xvfb
# to run them, Korean fonts for the windows, zip for the download.
windows=(
  cmake ninja-build g++-mingw-w64-x86-64-posix libcli11-dev libz-mingw-w64-dev libgtest-dev
  wine wine64 xvfb xauth fonts-noto-cjk zip
)
# CPack's Debian package: dpkg-shlibdeps computes its dependencies (and calls
# file), lintian checks it.
package=(dpkg-dev file lintian)
# The fuzz targets: clang with its sanitizer and libFuzzer runtimes.
fuzz=(clang libclang-rt-14-dev)
# The report's browser test: Debian's chromium, headless, and its driver
# through Selenium.
browser=(chromium chromium-driver python3-selenium)

mode=${1:-}
list_only=false
if [ "$mode" = --list ]; then
  list_only=true
  mode=${2:-}
fi
case "$mode" in
  "") packages=("${build[@]}" "${meter[@]}") ;;
  test) packages=("${build[@]}" "${meter[@]}" "${fuzz[@]}" "${windows[@]}" "${package[@]}"
    "${browser[@]}") ;;
  windows) packages=("${windows[@]}") ;;
  package) packages=("${build[@]}" "${meter[@]}" "${package[@]}") ;;
  # /usr/bin/time measures peak memory; Xvfb gives the idle benchmark a display;
  # python3 writes the report benchmark's log that the generator does not.
  bench) packages=("${build[@]}" "${meter[@]}" time python3) ;;
  # The Windows build, and the X tools that find and photograph its windows.
  screenshots) packages=("${build[@]}" "${meter[@]}" "${windows[@]}" imagemagick xdotool) ;;
  *)
    echo "usage: $0 [--list] [test|windows|package|bench|screenshots]" >&2
    exit 2
    ;;
esac
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
