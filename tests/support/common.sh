# Shared by the end-to-end scripts: waiting for a condition, a private X server, cleanup.

# The words before a built program's path that start it: a cross build's emulator
# (PROGRAM_EMULATOR), or none.
read -r -a emulator <<<"${PROGRAM_EMULATOR:-}"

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

# start_xvfb [WxHxDEPTH]: starts Xvfb on a free display number (1280x1024x24 unless given),
# exports DISPLAY for it and sets xvfb_pid. Only the server's built-in fonts, so that no
# test depends on which fonts are installed.
start_xvfb() {
  local screen=${1:-1280x1024x24}
  rm -f "$e2e_work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -fp built-ins 3>"$e2e_work/display" \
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

# True when the child process has ended (it stays a zombie until waited for).
ended() {
  [[ ! -e /proc/$1/stat ]] || [[ $(cut -d ")" -f 2 "/proc/$1/stat" 2>/dev/null) == " Z"* ]]
}

# Waits up to SECONDS for the child process to end; sets exit_code to its exit code.
await_exit() {
  local pid=$1 seconds=$2
  wait_for "$seconds" ended "$pid"
  unwatch_program
  exit_code=0
  wait "$pid" || exit_code=$?
}
