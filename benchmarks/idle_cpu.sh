#!/usr/bin/env bash
# Idle cost and latencies of varhist's window (under Xvfb) and terminal (under tmux)
# devices: CPU time of a varhist that waits 2 s at its first chart, from /proc; the time
# from the start of the process to the whole chart on the screen; and from a key press to
# the next chart on the screen (the next phase's computing included); and, for comparison,
# the image device's first PNG. Medians of RUNS.
# Usage: benchmarks/idle_cpu.sh [VARHIST] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
varhist=${1:-$top/build/varhist/varhist}
runs=${2:-7}
work=$(mktemp -d)
pids=()
socket="varhist-bench-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

now_us() { echo $(($(date +%s%N) / 1000)); }
# utime + stime in clock ticks, and the scheduler's run time in nanoseconds.
cpu_ticks() { cut -d ')' -f 2 "/proc/$1/stat" | awk '{print $12 + $13}'; }
run_ns() { cut -d ' ' -f 1 "/proc/$1/schedstat"; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# Idle cost of PID over 2 s, as "ticks run_ns".
idle_cost() {
  local ticks=$(cpu_ticks "$1") ns=$(run_ns "$1")
  sleep 2
  echo "$(($(cpu_ticks "$1") - ticks)) $(($(run_ns "$1") - ns))"
}

report() {
  local name=$1 file=$2
  local latency ticks ns key
  latency=$(cut -d ' ' -f 1 "$file" | median)
  ticks=$(cut -d ' ' -f 2 "$file" | median)
  ns=$(cut -d ' ' -f 3 "$file" | median)
  key=$(cut -d ' ' -f 4 "$file" | median)
  awk -v name="$name" -v latency="$latency" -v key="$key" -v ticks="$ticks" -v ns="$ns" \
    -v runs="$runs" 'BEGIN {
    printf "%-9s first chart %6.1f ms, key to next chart %5.1f ms; ", name, latency / 1000,
      key / 1000
    printf "idle over 2 s: %d ticks (utime+stime), %.3f ms run time = %.3f %% of a core", ticks,
      ns / 1e6, ns / 2e7
    printf " (medians of %d runs)\n", runs
  }'
}

# The window under Xvfb; the chart counts as shown when the frame's bottom right pixel,
# the last one of the window's image, is white.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -fp built-ins 3>"$work/display" 2>/dev/null &
pids+=($!)
until [[ -s "$work/display" ]]; do sleep 0.01; done
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY VARHIST_DEVICE VARHIST_TERMINAL
window_shown() {
  local id
  id=$(xdotool search --onlyvisible --name '^varhist$' 2>/dev/null | head -n 1) || return 1
  [[ -n $id ]] &&
    [[ $(xwd -id "$id" -silent 2>/dev/null | tail -c 4 | od -An -tx1 | tr -d ' \n') == ffffff* ]]
}
for ((run = 0; run < runs; ++run)); do
  start=$(now_us)
  VARHIST_DEVICE=window "$varhist" </dev/null >/dev/null &
  pid=$!
  pids+=("$pid")
  until window_shown; do :; done
  shown=$(now_us)
  cost=$(idle_cost "$pid")
  id=$(xdotool search --onlyvisible --name '^varhist$' | head -n 1)
  before=$(xwd -id "$id" -silent | md5sum)
  pressed=$(now_us)
  xdotool key --window "$id" space
  while [[ $(xwd -id "$id" -silent | md5sum) == "$before" ]]; do :; done
  echo "$((shown - start)) $cost $(($(now_us) - pressed))" >>"$work/window"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

# The terminal in a 100 x 30 tmux pane; the chart counts as shown when all 30 rows hold
# coloured cells. The pane's shell notes the time and becomes varhist.
terminal_shown() {
  local coloured=$'\e\\[[0-9;]*\\(38;\\|48;\\|4[0-7]m\\)'
  (($(tmux -L "$socket" capture-pane -p -e 2>/dev/null | grep -c "$coloured") >= 30))
}
for ((run = 0; run < runs; ++run)); do
  socket="varhist-bench-$$-$run"  # a fresh server each run: an old one may still be ending
  tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 \
    "date +%s%N >'$work/start'; env -u DISPLAY VARHIST_DEVICE=terminal '$varhist'"
  until terminal_shown; do :; done
  shown=$(now_us)
  start=$(($(cat "$work/start") / 1000))
  pid=$(pgrep -P "$(tmux -L "$socket" display-message -p '#{pane_pid}')" -x varhist ||
        tmux -L "$socket" display-message -p '#{pane_pid}')
  cost=$(idle_cost "$pid")
  before=$(tmux -L "$socket" capture-pane -p -e)
  pressed=$(now_us)
  tmux -L "$socket" send-keys Space
  while [[ $(tmux -L "$socket" capture-pane -p -e) == "$before" ]]; do :; done
  echo "$((shown - start)) $cost $(($(now_us) - pressed))" >>"$work/terminal"
  tmux -L "$socket" kill-server
done

# The image device, for comparison: the first PNG in its folder (it waits for no key).
for ((run = 0; run < runs; ++run)); do
  rm -rf "$work/charts" && mkdir "$work/charts"
  start=$(now_us)
  VARHIST_DEVICE=image VARHIST_IMAGE_DIR="$work/charts" "$varhist" </dev/null >/dev/null &
  pid=$!
  until [[ -e "$work/charts/chart-1.png" ]]; do :; done
  echo "$(($(now_us) - start))" >>"$work/image"
  wait "$pid"
done

report window "$work/window"
report terminal "$work/terminal"
awk -v latency="$(median <"$work/image")" 'BEGIN {
  printf "image     first chart %6.1f ms (the PNG in place)\n", latency / 1000
}'
