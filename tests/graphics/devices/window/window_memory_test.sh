#!/usr/bin/env bash
# The window under every address-space limit from 15 to 40 MB, 0.25 MB apart: the run falls
# back with its line, stops with "varhist: out of memory", or opens the window and ends by
# Ctrl+C; never by a signal's death (Xlib's assertions and crashes at a limit included).
set -euo pipefail
varhist=$1
source "$(dirname "$0")/../../../support/common.sh"
if grep -qa __asan_init "$varhist"; then
  echo "built with the address sanitizer, whose maps need far more address space: left out"
  exit 0
elif ((${#emulator[@]} > 0)); then
  echo "under an emulator, whose own maps count against the limit: left out"
  exit 0
fi
start_xvfb
export VARHIST_DEVICE=window

window_open() { xdotool search --onlyvisible --name '^varhist$' >/dev/null 2>&1; }
ended_or_open() { ended "$varhist_pid" || window_open; }

for ((kilobytes = 15 * 1024; kilobytes <= 40 * 1024; kilobytes += 256)); do
  limit="under $kilobytes KB"
  (ulimit -v "$kilobytes" && exec "${emulator[@]}" "$varhist") </dev/null >/dev/null \
    2>"$e2e_work/err" &
  varhist_pid=$!
  e2e_pids+=("$varhist_pid")
  wait_for 60 ended_or_open
  # The key may find the window gone already.
  ! window_open || xdotool search --onlyvisible --name '^varhist$' key --window %1 ctrl+c \
    2>/dev/null || true
  await_exit "$varhist_pid" 60
  last_line=$(tail -n 1 "$e2e_work/err")
  case $exit_code in
    0 | 255) ;;
    1) [[ $last_line == "varhist: out of memory" || $last_line == "varhist: the window"* ||
          $last_line == "varhist: the display"* || $last_line == "varhist: the screen"* ]] ||
         fail "$limit: exit code 1 after $(cat -A "$e2e_work/err")" ;;
    *) fail "$limit: exit code $exit_code after $(cat -A "$e2e_work/err")" ;;
  esac
done
echo "window under memory limits: all passed"
