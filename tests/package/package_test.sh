#!/usr/bin/env bash
# The Debian packages from scripts/package: lintian-clean, each with its -dbgsym, the same
# bit for bit when built again elsewhere under another umask and time zone; reachtree
# alone; varhist alone, unpacked into a fresh root, depending on nothing but what its
# headless run maps and running headless there; then with the window and terminal packages
# beside it.
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/../support/common.sh"
source "$(dirname "$0")/installed_checks.sh"

# Built in a folder of its own, so that two builds' test runs cannot meet in build-package/;
# without running the tests in the package build, as the build they belong to runs them.
export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
mapfile -t packages < <("$source_dir/scripts/package" "$e2e_work/build-package")
# package NAME: the file of the package called NAME.
package() {
  local file
  for file in "${packages[@]}"; do
    [[ $(dpkg-deb -f "$file" Package 2>/dev/null) == "$1" ]] && { echo "$file"; return; }
  done
  fail "scripts/package made no package $1: ${packages[*]}"
}
(umask 002 && TZ=Asia/Tokyo "$source_dir/scripts/package" "$e2e_work/elsewhere/build") \
  >"$e2e_work/again"
mapfile -t again <"$e2e_work/again"
[[ ${#again[@]} == "${#packages[@]}" ]] || fail "built again: ${again[*]}"
for index in "${!packages[@]}"; do
  cmp "${packages[index]}" "${again[index]}" || fail "not reproduced: ${again[index]}"
done
reachtree=$(package reachtree) varhist=$(package varhist)
window=$(package varhist-window) terminal=$(package varhist-terminal)
version=$(dpkg-deb -f "$varhist" Version)

for name in reachtree varhist varhist-window varhist-terminal; do package "$name-dbgsym" >/dev/null; done
changes=("$(dirname "$varhist")"/*.changes)
lintian --tag-display-limit 0 "${changes[@]}" >"$e2e_work/lintian" 2>&1 || true
! grep -E '^[EW]:' "$e2e_work/lintian" || fail "lintian on ${changes[*]}"

# relations FILE FIELD: the package names in the field, one a line.
relations() {
  dpkg-deb -f "$1" "$2" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | sed '/^$/d'
}
# owner PATH: the package that installed a library, which dpkg may know under the other of
# /lib and /usr/lib.
owner() {
  local other=${1#/usr}
  [[ $other == "$1" ]] && other=/usr$1
  { dpkg-query -S "$1" 2>/dev/null || dpkg-query -S "$other"; } | sed 's/[:,].*//'
}

[[ $(relations "$reachtree" Depends) == libc6 ]] ||
  fail "reachtree depends on: $(dpkg-deb -f "$reachtree" Depends)"
dpkg-deb -x "$reachtree" "$e2e_work/reachtree-root"
check_reachtree "$e2e_work/reachtree-root/usr"

root="$e2e_work/root"
dpkg-deb -x "$varhist" "$root"
# Compressed as Debian compresses documentation: each page over 4 kB, no picture.
doc=$root/usr/share/doc/varhist
[[ -z $(find "$doc" -name '*.md' -size +4k) && -n $(find "$doc" -name '*.md.gz') &&
   -z $(find "$doc" -name '*.png.gz') ]] || fail "compressed: $(cd "$doc" && find . -type f)"
check_headless "$root/usr"
while read -r path; do owner "$path"; done <"$e2e_work/mapped" | sort -u >"$e2e_work/owners"
for name in $(relations "$varhist" Depends); do
  grep -q -x -F "$name" "$e2e_work/owners" ||
    fail "varhist depends on $name, which owns no library its headless run maps"
done
[[ $(relations "$varhist" Recommends | sort | tr '\n' ' ') == "varhist-terminal varhist-window " ]] ||
  fail "varhist recommends: $(dpkg-deb -f "$varhist" Recommends)"
module=$(dpkg-deb -c "$window" | grep -o '/usr/lib/.*/varhist-window\.so$')
check_modules_missing "$root/usr" "$root$(dirname "$module")"

for file in "$window" "$terminal"; do
  dpkg-deb -f "$file" Depends | grep -q -F "varhist (= $version)" ||
    fail "$(basename "$file") depends on: $(dpkg-deb -f "$file" Depends)"
  dpkg-deb -x "$file" "$root"
done
dpkg-deb -f "$terminal" Depends | grep -q -F "libchafa0 (>= 1.12)" ||
  fail "varhist-terminal depends on: $(dpkg-deb -f "$terminal" Depends)"
check_window "$root/usr"
check_terminal "$root/usr"
echo "package: all passed"
