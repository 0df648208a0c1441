# Shared by the end-to-end scripts: waiting for a condition, a private X server, cleanup.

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

# wait_for SECONDS COMMAND...: runs the command until it succeeds; fails the test when it
# has not within the time. The command's output of its successful run is passed on.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  while ! "$@"; do
    ((SECONDS < deadline)) || fail "no success within ${seconds}s: $*"
    sleep 0.05
  done
}

# Starts Xvfb on a free display number and exports DISPLAY for it.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$e2e_work/display" 2>/dev/null &
  e2e_pids+=($!)
  wait_for 30 test -s "$e2e_work/display"
  export DISPLAY=":$(head -n 1 "$e2e_work/display")"
  unset WAYLAND_DISPLAY
}

# True when the child process has ended (it stays a zombie until waited for).
ended() {
  [[ ! -e /proc/$1/stat ]] || [[ $(cut -d ")" -f 2 "/proc/$1/stat" 2>/dev/null) == " Z"* ]]
}

# Waits up to SECONDS for the child process to end; sets exit_code to its exit code.
await_exit() {
  local pid=$1 seconds=$2
  wait_for "$seconds" ended "$pid"
  exit_code=0
  wait "$pid" || exit_code=$?
}
