#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made from BUILD_FOLDER
# (default build-package) without installing it: unpacks it into a temporary
# root, compares its files with the list below, runs the companion from there,
# checks that the manual page names every option of every --help text, that
# the dependencies were computed, and that lintian finds no error.
# Usage: scripts/check_package.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="dist/tallowick_${version}_amd64.deb"
[ -f "$deb" ] || { echo "check_package: $deb is missing; run scripts/package.sh" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
failed=0
fail() { echo "check_package: $*" >&2; failed=1; }

# Every file the package holds, and nothing else.
expected=(
  usr/bin/tallowick
  usr/bin/tallowick-cli
  usr/share/applications/tallowick.desktop
  usr/share/doc/tallowick/changelog.gz
  usr/share/doc/tallowick/copyright
  usr/share/icons/hicolor/16x16/apps/tallowick.png
  usr/share/icons/hicolor/24x24/apps/tallowick.png
  usr/share/icons/hicolor/256x256/apps/tallowick.png
  usr/share/icons/hicolor/32x32/apps/tallowick.png
  usr/share/icons/hicolor/48x48/apps/tallowick.png
  usr/share/man/man1/tallowick-cli.1.gz
  usr/share/man/man1/tallowick.1.gz
)
actual=$(cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort)
if [ "$actual" != "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]; then
  fail "the package's files differ from the list:"
  diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) <(echo "$actual") >&2 || true
fi
for exe in usr/bin/tallowick usr/bin/tallowick-cli; do
  [ -x "$root/$exe" ] || fail "$exe is not executable"
  if ldd "$root/$exe" | grep -q 'not found'; then fail "$exe misses a shared library"; fi
done

# The companion runs from the unpacked root.
cli="$root/usr/bin/tallowick-cli"
if ! usage=$("$cli" --help); then
  fail "tallowick-cli --help failed"
elif [[ "$usage" != "Usage: tallowick-cli "* ]]; then
  fail "tallowick-cli --help printed no usage"
fi

# The manual page names every command and every option that --help names.
man=$(zcat "$root/usr/share/man/man1/tallowick-cli.1.gz" | sed 's/\\-/-/g')
mapfile -t commands < <(echo "$usage" | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
[ ${#commands[@]} -gt 0 ] || fail "tallowick-cli --help lists no commands"
helps=""
for command in "${commands[@]}"; do
  grep -q "^\.SS $command\$" <<<"$man" || fail "the manual page has no section on $command"
  help=$("$cli" "$command" --help) || fail "tallowick-cli $command --help failed"
  helps+="$help"$'\n'
  for option in $(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
    grep -qe "$option\\b" <<<"$man" || fail "the manual page does not name $command's $option"
  done
done
# ... and names no option that no --help names.
for option in $(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$man" | sort -u); do
  grep -qe "$option\\b" <<<"$helps" || fail "the manual page names $option, which no --help does"
done

# Dependencies computed from the shared libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6; do
  grep -q "\\b$library\\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

# Errors fail the check; warnings are shown. A machine without lintian fails
# too: scripts/deps.sh package installs it, and a skipped check is no check.
if ! command -v lintian >/dev/null; then
  fail "lintian is not installed (scripts/deps.sh package installs it)"
elif ! lintian --fail-on error --tag-display-limit 0 "$deb"; then
  fail "lintian reports errors"
fi

[ $failed -eq 0 ] || exit 1
echo "check_package: $deb: $(echo "$actual" | wc -l) files, tallowick-cli runs, manual page complete"
