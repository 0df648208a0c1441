# Shared by the end-to-end scripts: waiting for a condition, a private X server, cleanup,
# process states, the fixed clock and the graphics error line.

# The words before a built program's path that start it: a cross build's emulator
# (PROGRAM_EMULATOR), or none.
read -r -a emulator <<<"${PROGRAM_EMULATOR:-}"

# Whether the programs run under qemu for a big-endian processor (s390x), beside the
# little-endian X server and compositors here. A Wayland client and its compositor share
# one byte order, that of the machine both run on, so no compositor here can serve them.
big_endian_guest() { [[ ${emulator[0]:-} == *qemu-s390x* ]]; }
# Xvfb's options where the pixels of a program's window are read back: a big-endian guest's
# images would reach the server's shared memory in the guest's byte order, which the server
# takes for its own; without MIT-SHM they go through the connection, where Xlib puts them in
# the server's.
window_xvfb_options=()
! big_endian_guest || window_xvfb_options=(-extension MIT-SHM)

e2e_work=$(mktemp -d)
e2e_pids=()

e2e_cleanup() {
  local pid
  for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${e2e_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Set by a test while the program under test runs: a command that succeeds once it has
# ended, and one that shows what it wrote on standard error.
program_ended=false
program_errors=true

# watch_program ENDED ERRORS / unwatch_program: the program that waits give up on.
watch_program() { program_ended=$1 program_errors=$2; }
unwatch_program() { program_ended=false program_errors=true; }

# wait_for SECONDS COMMAND...: runs the command until it succeeds; fails the test when it
# has not within the time, or at once when the watched program has ended. The command's
# output of its successful run is passed on.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  while ! "$@"; do
    if $program_ended; then
      "$@" && return  # it may have come true as the program ended
      fail "the program ended while waiting for: $*; its standard error: $($program_errors)"
    fi
    ((SECONDS < deadline)) || fail "no success within ${seconds}s: $*"
    sleep 0.05
  done
}

# start_xvfb [WxHxDEPTH [OPTION...]]: starts Xvfb on a free display number (1280x1024x24
# unless given), with the options, exports DISPLAY for it and sets xvfb_pid. Only the
# server's built-in fonts, so that no test depends on which fonts are installed.
start_xvfb() {
  local screen=${1:-1280x1024x24}
  shift || true
  rm -f "$e2e_work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -fp built-ins "$@" 3>"$e2e_work/display" \
    2>"$e2e_work/xvfb-errors" &
  xvfb_pid=$!
  e2e_pids+=("$xvfb_pid")
  watch_program "ended $xvfb_pid" "cat $e2e_work/xvfb-errors"
  wait_for 30 test -s "$e2e_work/display"
  unwatch_program
  export DISPLAY=":$(head -n 1 "$e2e_work/display")"
  unset WAYLAND_DISPLAY
}

# start_weston BACKEND [OPTION...]: starts the Wayland compositor weston with the backend on
# a socket of its own in a private XDG_RUNTIME_DIR, exports WAYLAND_DISPLAY and
# XDG_RUNTIME_DIR for it and sets weston_pid. No weston.ini, so that no test depends on one.
weston_count=0
start_weston() {
  local backend=$1
  shift
  weston_count=$((weston_count + 1))
  local socket=varhist-wayland-$weston_count
  export XDG_RUNTIME_DIR=$e2e_work/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  weston --backend="$backend" --socket="$socket" --idle-time=0 --no-config "$@" \
    >"$e2e_work/weston-errors" 2>&1 &
  weston_pid=$!
  e2e_pids+=("$weston_pid")
  watch_program "ended $weston_pid" "cat $e2e_work/weston-errors"
  wait_for 30 test -S "$XDG_RUNTIME_DIR/$socket"
  unwatch_program
  export WAYLAND_DISPLAY=$socket
}

# process_state PID: the process's state letter as /proc shows it (S asleep, T stopped, Z
# ended and not yet waited for), or nothing once it is gone. The name in brackets before it
# may hold anything, so the letter is the word after the last ") ".
process_state() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
  stat=${stat##*) }
  echo "${stat%% *}"
}

# state_is LETTER PID: true when the process is in that state.
state_is() { [[ $(process_state "$2") == "$1" ]]; }

# start_weston_window WIDTH HEIGHT: weston's x11 backend on the Xvfb started last, drawing
# in software into an output of that size; sets compositor to weston's X window once its
# shell has drawn the panel on top (a window mapped before may get no keyboard), with the
# pointer in the window's bottom right corner, where weston's cursor covers nothing the
# tests look at, and the X keyboard focus on it before any client is there: weston takes the
# keyboard from its client when its window loses the X focus, and now and then never gives
# it back.
start_weston_window() {
  local width=$1 height=$2
  start_weston x11-backend.so --use-pixman --width="$width" --height="$height"
  watch_program "ended $weston_pid" "cat $e2e_work/weston-errors"
  compositor=$(wait_for 30 xdotool search --onlyvisible --class '^Weston Compositor$')
  xdotool mousemove --window "$compositor" $((width - 1)) $((height - 1))
  wait_for 60 weston_panel_drawn "$((width / 2))"
  xdotool windowfocus --sync "$compositor"
  unwatch_program
}
weston_panel_drawn() {
  import -window "$compositor" "$e2e_work/weston.png" 2>/dev/null &&
    [[ $(convert "$e2e_work/weston.png" -format "%[hex:p{$1,10}]" info:) != 000000* ]]
}

# True when the child process has ended (it stays a zombie until waited for).
ended() {
  local state
  state=$(process_state "$1")
  [[ -z $state || $state == Z ]]
}

# Waits up to SECONDS for the child process to end; sets exit_code to its exit code.
await_exit() {
  local pid=$1 seconds=$2
  wait_for "$seconds" ended "$pid"
  unwatch_program
  exit_code=0
  wait "$pid" || exit_code=$?
}

# fixed_clock LIBFAKETIME TIME_OF_DAY: sets the array `clock` to the environment entries that
# fix the clock at that time (as "12:34:56.78") on 2026-01-01 UTC, so that the seed taken from
# the time of day, and with it every chart, is known; fails the test without libfaketime. A
# preloaded library is not first in line, which AddressSanitizer would otherwise refuse.
fixed_clock() {
  [[ -n $1 ]] || fail "libfaketime is missing (package faketime)"
  clock=(LD_PRELOAD="$1" FAKETIME="2026-01-01 $2" TZ=UTC ASAN_OPTIONS=verify_asan_link_order=0)
}

# The line written when a drawing operation comes without graphics started, without its
# ending (a carriage return and a newline).
graphics_error_line='BGI Error: Graphics not initialized (use InitGraph)'
