#!/usr/bin/env bash
# The Debian package from scripts/package: no lintian error, and unpacked, the programs in
# it work as installed ones do.
set -euo pipefail
source_dir=$1
built_reachtree=$2
source "$(dirname "$0")/../support/common.sh"
source "$(dirname "$0")/installed_checks.sh"

# Built in a folder of its own, so that two builds' test runs cannot meet in build-package/.
package=$("$source_dir/scripts/package" "$e2e_work/build-package" | tail -n 1)
[[ -f $package ]] || fail "scripts/package gave no package: '$package'"
lintian --no-tag-display-limit "$package" >"$e2e_work/lintian" 2>&1 || true
! grep -q '^E:' "$e2e_work/lintian" || fail "lintian errors: $(grep '^E:' "$e2e_work/lintian")"
dpkg-deb -f "$package" Depends | grep -q libsdl2 || fail "no SDL among the dependencies"
dpkg-deb -x "$package" "$e2e_work/root"
check_installed "$e2e_work/root/usr" "$built_reachtree"
echo "package: all passed"
