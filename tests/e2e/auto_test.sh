#!/usr/bin/env bash
# VARHIST_DEVICE unset (auto) with neither a display nor a terminal: no device, so the run
# ends with the graphics error line and exit code 1; so does a display that cannot be opened.
set -euo pipefail
varhist=$1
source "$(dirname "$0")/common.sh"
unset VARHIST_DEVICE WAYLAND_DISPLAY
expected=$'BGI Error: Graphics not initialized (use InitGraph)\r'
for display in "" ":none"; do
  code=0
  if [[ -z $display ]]; then
    env -u DISPLAY "$varhist" </dev/null >"$e2e_work/out" 2>"$e2e_work/err" || code=$?
  else
    DISPLAY=$display "$varhist" </dev/null >"$e2e_work/out" 2>"$e2e_work/err" || code=$?
  fi
  [[ $code == 1 ]] || fail "DISPLAY='$display': exit code $code, wanted 1"
  [[ $(cat "$e2e_work/out") == "$expected" ]] ||
    fail "DISPLAY='$display': output $(cat -A "$e2e_work/out")"
done
echo "auto without display or terminal: passed"
