#!/usr/bin/env bash
# varhist in a terminal under tmux: the chart in colour on the alternate screen, redrawn
# when the terminal is resized, four keys to the end, and the terminal given back as it
# was after the end, the break (Ctrl+C), a runtime error, SIGTERM, SIGHUP and SIGQUIT; Esc
# as a key; auto choosing the terminal when the display cannot be opened; a terminal that
# cannot address the screen refused with its reason.
set -euo pipefail
varhist=$1
faketime_library=$2
source "$(dirname "$0")/../../../support/common.sh"
unset VARHIST_DEVICE VARHIST_TERMINAL WAYLAND_DISPLAY DISPLAY

source "$(dirname "$0")/terminal_pane.sh"

# The chart's top left corner begins at the column the chart's width leaves on each side.
chart_starts_at() {
  local corner
  corner=$(screen | grep -m 1 -o "^ *[^ ]") && ((${#corner} == $1 + 1))
}

# The chart at 100 x 30 (80 columns wide, 10 free on each side), resized to 60 x 20
# (53 columns wide, 3 free on the left), then keys through all four charts. A display that
# cannot be opened: auto falls back to the terminal.
run "DISPLAY=:none"
wait_for 30 chart_starts_at 10
screen -e >"$e2e_work/before"
tmux_ resize-window -x 60 -y 20
wait_for 30 chart_starts_at 3
for key in F5 Space Enter a; do
  screen -e >"$e2e_work/before"
  tmux_ send-keys "$key"
  [[ $key == a ]] && break
  wait_for 30 screen_changed
  wait_for 30 chart_shown
done
check_restored 0
tmux_ resize-window -x 100 -y 30

# Ctrl+C read as a key: "^C" on the normal screen, exit code 255.
run ""
tmux_ send-keys C-c
wait_for 30 shows "EXIT=255"
shows '^\^C$' || fail "no ^C line after the break: $(screen | grep -v '^$' | tail -3)"
check_restored 255

# SIGTERM, SIGHUP and SIGQUIT: the terminal given back, then the process dies of the signal.
for signal in TERM HUP QUIT; do
  run ""
  kill -"$signal" "$(program_pid)"
  check_restored $((128 + $(kill -l "$signal")))
done

# A runtime error (a zero draw, made by a clock fixed at 19:41:21.01, ends the exponential
# phase with error 207 before its chart): its line on the normal screen.
fixed_clock "$faketime_library" 19:41:21.01
run "$(printf '%q ' "${clock[@]}")"
tmux_ send-keys a
wait_for 30 shows "EXIT=207"
shows "^Runtime error 207 at [0-9A-F]*:[0-9A-F]*\.$" ||
  fail "no runtime error line: $(screen | grep -v '^$' | tail -3)"
check_restored 207

# Escape alone is a key too; the window device is not chosen without a display.
run "VARHIST_DEVICE=terminal"
for key in Escape Escape Escape Escape; do
  screen -e >"$e2e_work/before"
  tmux_ send-keys "$key"
  [[ $(pane alternate_on) == 0 ]] && break
  wait_for 30 screen_changed
done
check_restored 0

# A terminal that cannot address the screen: no device, its reason, the graphics error.
tmux_ send-keys "clear; TERM=dumb ${emulator[*]} \"$varhist\"; echo EXIT=\$?" Enter
wait_for 30 shows "EXIT=1"
shows "^varhist: the terminal cannot be used: it cannot address the screen (TERM=dumb)$" ||
  fail "no reason for a dumb terminal: $(screen | grep -v '^$' | tail -3)"
shows "^$graphics_error_line\$" || fail "no graphics error line"
echo "terminal: all passed"
