#!/usr/bin/env bash
# What varhist exports is its modules' interface (varhist/module_interface.list) alone: at
# most 40 symbols, none of the C++ library's (namespace std), so that no library a module
# loads binds to the program's copies of its code; and each device module built loads,
# finding in the program every symbol it takes from it (else the loader names the symbol).
# Usage: module_interface_test.sh VARHIST DEVICE...
set -euo pipefail
varhist=$1
shift
source "$(dirname "$0")/../support/common.sh"
unset VARHIST_DEVICE VARHIST_TERMINAL WAYLAND_DISPLAY DISPLAY

# Not counted: what a processor's linker adds by itself (s390x's: section symbols, the
# program's main and __executable_start), which no library a module loads defines.
exported=$(readelf -W -C --dyn-syms "$varhist" | awk '$7 != "UND" && $4 != "SECTION" &&
  $8 != "main" && $8 != "__executable_start" && $1 ~ /^[0-9]+:$/ {
  $1 = $2 = $3 = $4 = $5 = $6 = $7 = ""; sub(/^ +/, ""); print }')
count=$(grep -c . <<<"$exported")
((count <= 40)) || fail "varhist exports $count symbols, more than 40:"$'\n'"$exported"
in_std=$(sed -E 's/^(vtable|typeinfo|typeinfo name|guard variable) for //' <<<"$exported" |
  grep '^std::' || true)
[[ -z $in_std ]] || fail "varhist exports the C++ library's code:"$'\n'"$in_std"

# A display number nobody serves, where the window module, once loaded, fails at once.
dead=4711
while [[ -e /tmp/.X11-unix/X$dead || -e /tmp/.X$dead-lock ]]; do dead=$((dead + 1)); done
for device in "$@"; do
  errors=$(VARHIST_DEVICE=$device DISPLAY=":$dead" timeout 60 "${emulator[@]}" "$varhist" \
    </dev/null 2>&1 >/dev/null || true)
  [[ $errors != *"device cannot be loaded"* ]] || fail "the $device module: $errors"
done
echo "module interface of varhist ($count symbols; modules: $*): passed"
