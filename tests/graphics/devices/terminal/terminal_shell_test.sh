#!/usr/bin/env bash
# varhist in a terminal under tmux, as a job of an interactive shell and at the edges of what
# a terminal is: stopped by SIGTSTP and brought back by fg (and by bg, where it stops again
# as it takes the terminal); a dumb terminal, to which no escape byte goes; a locale that is
# not UTF-8, which gets no byte above 0x7F; 30000 rows and columns; a terminal whose output
# is suspended when SIGTERM comes.
set -euo pipefail
varhist=$1
output_flow=$2
source "$(dirname "$0")/../../../support/common.sh"
unset VARHIST_DEVICE VARHIST_TERMINAL WAYLAND_DISPLAY DISPLAY
source "$(dirname "$0")/terminal_pane.sh"

# The pane's terminal modes as the kernel has them, one a line.
pane_modes() { stty -F "$(pane pane_tty)" -a | tr -s ' ;' '\n\n'; }
raw() { pane_modes | grep -qx -- -isig && pane_modes | grep -qx -- -icanon; }
normal_screen() { [[ $(pane alternate_on) == 0 ]]; }
alternate_screen() { [[ $(pane alternate_on) == 1 ]]; }
# The chart drawn anew: the alternate screen was cleared when it was taken again.
redrawn() { chart_shown && raw; }
keys_to_the_end() {
  local key
  for key in a a a a; do
    screen -e >"$e2e_work/before"
    tmux_ send-keys "$key"
    normal_screen && break
    wait_for 30 screen_changed
  done
}

# Stopped by SIGTSTP: the terminal given back (normal screen, cursor, cooked modes); fg
# takes it again, raw, and draws the chart anew. The shell goes on with its command line
# when the job stops, so the end is told by fg's status.
run ""
pid=$(program_pid)
watch_program "ended $pid" "screen"
kill -TSTP "$pid"
wait_for 30 state_is T "$pid"
wait_for 30 shows "Stopped"
normal_screen && [[ $(pane cursor_flag) == 1 ]] ||
  fail "the terminal not given back while stopped"
! raw || fail "raw modes while stopped"
tmux_ send-keys "fg" Enter
wait_for 30 redrawn

# Stopped again and continued in the background: it stops at the terminal (SIGTTOU) before
# it changes the terminal, and fg brings it back as before.
kill -TSTP "$pid"
wait_for 30 state_is T "$pid"
wait_for 30 normal_screen
tmux_ send-keys "clear; bg" Enter
wait_for 30 shows "Stopped"
tmux_ send-keys "jobs -l" Enter
wait_for 30 shows "$pid Stopped (tty output)"
normal_screen || fail "the terminal taken by a job in the background"
! raw || fail "raw modes set by a job in the background"
tmux_ send-keys "fg" Enter
wait_for 30 redrawn
keys_to_the_end
wait_for 30 ended "$pid"
unwatch_program  # it has ended; what is awaited now is the shell's answer
tmux_ send-keys "clear; echo EXIT=\$?" Enter
check_restored 0

# Stopped, and stopped again at the terminal after bg: the shell's kill %1 (SIGTERM, then
# SIGCONT) ends it where it stands, without taking the terminal.
for continued in "" "bg; "; do
  run ""
  pid=$(program_pid)
  watch_program "ended $pid" "screen"
  kill -TSTP "$pid"
  wait_for 30 state_is T "$pid"
  wait_for 30 normal_screen
  if [[ -n $continued ]]; then
    tmux_ send-keys "clear; bg" Enter
    wait_for 30 shows "Stopped"
  fi
  tmux_ send-keys "clear; kill %1" Enter
  unwatch_program
  wait_for 30 ended "$pid"
  # Bash tells of the job's end when it reaps it, not always before its next prompt.
  tmux_ send-keys "clear; echo JOBS=done" Enter
  wait_for 30 shows "JOBS=done"
  normal_screen || fail "the terminal taken on the way out of a stopped job"
  ! raw || fail "raw modes left by a stopped job that was ended"
done

# logged PREFIX NAME [SETUP]: varhist run as PREFIX says, on a terminal of its own set up by
# the command SETUP, whose output is kept in $e2e_work/NAME.out and whose standard error in
# NAME.err.
logged() {
  local log="$e2e_work/$2"
  echo "${3:-}${3:+; }${emulator[*]} \"$varhist\" 2>\"$log.err\"" >"$log.sh"
  fresh_screen
  tmux_ send-keys "$1 script -q -f -e -E never --log-out \"$log.out\" \
-c 'bash \"$log.sh\"'; echo EXIT=\$?" Enter
  watch_program "shows ^EXIT=[0-9]" "cat $log.err"
}
# At least COUNT screens cleared in NAME.out: the taking of the terminal, then one a chart.
cleared() { (($(grep -s -a -o $'\e\\[2J' "$e2e_work/$1.out" | wc -l) >= $2)); }
escapes() { tr -cd '\033' <"$e2e_work/$1.out" | wc -c; }
high_bytes() { LC_ALL=C tr -d '\000-\177' <"$e2e_work/$1.out" | wc -c; }

# A dumb terminal: the reason on standard error, and not one escape byte written to it.
logged "TERM=dumb" dumb
wait_for 30 shows "EXIT=1"
unwatch_program
tr -d '\r' <"$e2e_work/dumb.err" |
  grep -qx "varhist: the terminal cannot be used: it cannot address the screen (TERM=dumb)" ||
  fail "no reason for a dumb terminal: $(cat "$e2e_work/dumb.err")"
(($(escapes dumb) == 0)) || fail "escape bytes written to a dumb terminal"

# Symbols in a locale that is not UTF-8 are ASCII; in one that is, they are not.
for locale in C C.UTF-8; do
  logged "LC_ALL=$locale VARHIST_TERMINAL=symbols" "$locale"
  wait_for 30 chart_shown
  keys_to_the_end
  check_restored 0
  if [[ $locale == C ]]; then
    (($(high_bytes C) == 0)) || fail "bytes above 0x7F in the C locale"
  else
    (($(high_bytes C.UTF-8) > 0)) || fail "no block symbols in a UTF-8 locale"
  fi
done

# 30000 rows and columns, in symbols and as sixel images: four charts and the terminal
# given back. Each key goes once its chart has begun, so that no key is taken with another.
for drawing in symbols sixel; do
  logged "VARHIST_TERMINAL=$drawing" "huge-$drawing" "stty rows 30000 cols 30000"
  for screens in 2 3 4 5; do
    wait_for 60 cleared "huge-$drawing" "$screens"
    tmux_ send-keys a
  done
  check_restored 0
done

# The number /proc/PID/syscall shows for a write(2) that waits, from a writer blocked on a
# full pipe.
mkfifo "$e2e_work/full"
yes 1<>"$e2e_work/full" &
writer=$!
e2e_pids+=("$writer")
wait_for 30 state_is S "$writer"
read -r write_call _ <"/proc/$writer/syscall"
kill "$writer"
writing() {
  local call _
  read -r call _ <"/proc/$1/syscall" && [[ $call == "$write_call" ]]
}
# That number is the one of this machine's own programs: an emulator's write is its own,
# and a 32-bit program on a 64-bit kernel has a table of its own (ELF class, the 5th byte).
same_calls=false
[[ ${#emulator[@]} -eq 0 ]] && cmp -s <(head -c 5 "$varhist") <(head -c 5 "$(command -v yes)") &&
  same_calls=true

# Output suspended (as by XOFF) while a chart is written, in symbols and in the middle of a
# kitty image: SIGTERM still ends varhist within 3 s, though its terminal takes nothing.
# The give-back is lost on such a terminal, so the pane is given its screen back by hand, on a
# command line emptied first of a key the program may not have taken.
for drawing in symbols kitty; do
  fresh_screen
  tmux_ send-keys "VARHIST_TERMINAL=$drawing ${emulator[*]} \"$varhist\"; echo EXIT=\$?" \
    Enter
  watch_program "shows ^EXIT=[0-9]" "screen"
  wait_for 30 alternate_screen
  pid=$(program_pid)
  "${emulator[@]}" "$output_flow" stop "$(pane pane_tty)"
  tmux_ send-keys a
  ! $same_calls || wait_for 30 writing "$pid"
  kill -TERM "$pid"
  wait_for 3 ended "$pid"
  "${emulator[@]}" "$output_flow" start "$(pane pane_tty)"
  wait_for 30 shows "EXIT=143"
  unwatch_program
  tmux_ send-keys C-u "printf '\\e[?1049l\\e[?25h'; clear" Enter
  wait_for 30 normal_screen
done
echo "terminal shell: all passed"
