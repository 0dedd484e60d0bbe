#!/usr/bin/env bash
# The dependency check catches a package missing from deps.sh: with
# libcli11-dev taken out of a copy of the list, checking the companion's
# build must fail and name libcli11-dev (the fault that once let every new
# machine stop at configure while CI stayed green).
# Usage: tests/deps/check_deps_test.sh BUILD_FOLDER   (a built Linux build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: tests/deps/check_deps_test.sh BUILD_FOLDER}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -e 's/\(^\|[ (]\)libcli11-dev\([ )]\|$\)/\1\2/g' scripts/deps.sh >"$work/deps.sh"
if bash "$work/deps.sh" --list | grep -x libcli11-dev >/dev/null; then
  echo "check_deps_test: FAILED: the copy still lists libcli11-dev" >&2
  exit 1
fi

status=0
scripts/check-deps.sh --deps "$work/deps.sh" plain "$build" >"$work/out" 2>&1 || status=$?
if [ $status -ne 1 ]; then
  cat "$work/out" >&2
  echo "check_deps_test: FAILED: the check gave status $status without libcli11-dev, not 1" >&2
  exit 1
fi
if ! grep -q 'comes from libcli11-dev, which deps.sh does not install' "$work/out"; then
  cat "$work/out" >&2
  echo "check_deps_test: FAILED: the check did not name libcli11-dev" >&2
  exit 1
fi
echo "check_deps_test: without libcli11-dev the check fails and says:"
grep 'libcli11-dev' "$work/out"
