# Shared by the terminal end-to-end scripts: a private tmux server with one pane running an
# interactive bash, and what the pane shows. Needs common.sh and $varhist.

socket="varhist-e2e-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
stop_tmux() { tmux_ kill-server 2>/dev/null || true; }
trap 'stop_tmux; e2e_cleanup' EXIT
# No core file from SIGQUIT, wherever the system puts them; background jobs' stops told at once.
tmux_ new-session -d -x 100 -y 30 "ulimit -c 0; env PS1='$ ' bash --norc --noprofile -b"

screen() { tmux_ capture-pane -p "$@"; }
shows() { screen | grep -q -- "$1"; }
pane() { tmux_ display-message -p "#{$1}"; }

# On the alternate screen with the cursor hidden, many cells in colour (true colour, 256 or 16).
chart_shown() {
  [[ $(pane alternate_on) == 1 && $(pane cursor_flag) == 0 ]] &&
    (($(screen -e | grep -c $'\e\\[[0-9;]*\\(38;\\|48;\\|4[0-7]m\\)') >= 20))
}
screen_changed() { [[ $(screen -e) != "$(cat "$e2e_work/before")" ]]; }

# The pane cleared before a run, so that the EXIT line of an earlier one, which "clear; "
# typed with the command would only wipe later, is never taken for the new run's.
fresh_screen() {
  tmux_ send-keys "clear" Enter
  wait_for 30 no_exit_line
}
no_exit_line() { ! shows "^EXIT=[0-9]"; }

# run PREFIX [COMMAND]: runs varhist (or COMMAND) in the pane after the words of PREFIX and
# waits for the chart.
run() {
  fresh_screen
  tmux_ send-keys "$1 ${2:-${emulator[*]} \"$varhist\"}; echo EXIT=\$?" Enter
  watch_program "shows ^EXIT=[0-9]" "screen"
  wait_for 30 chart_shown
}

# The program the pane's shell runs.
program_pid() { pgrep -P "$(pane pane_pid)"; }

# Normal screen back, cursor shown, and the terminal modes the shell had.
check_restored() {
  wait_for 30 shows "EXIT=$1"
  unwatch_program
  [[ $(pane alternate_on) == 0 ]] || fail "still on the alternate screen after exit $1"
  [[ $(pane cursor_flag) == 1 ]] || fail "cursor still hidden after exit $1"
  local modes="-e -icanon -e -echo -e -isig -e -icrnl -e -ixon"
  tmux_ send-keys "clear; stty -a | tr -s ' ;' '\n\n' | grep -x $modes; echo STTY=done" Enter
  wait_for 30 shows "STTY=done"
  ! shows "^-" ||
    fail "terminal modes not restored after exit $1: $(screen | grep '^-' | tr '\n' ' ')"
}
