#!/usr/bin/env bash
# Every way varhist falls back to no device, or fails to write an image, says why on one
# line of standard error, with outside values escaped; auto with neither a display nor a
# terminal says nothing. Each ends with exit code 1, within a few seconds also where the
# display takes the connection and never answers, refuses it or answers wrongly, or the
# window module is no module.
set -euo pipefail
varhist=$1
fake_display=$2
window_module=$3
source "$(dirname "$0")/../support/common.sh"
unset VARHIST_DEVICE VARHIST_TERMINAL VARHIST_IMAGE_DIR WAYLAND_DISPLAY DISPLAY
graphics_error=$graphics_error_line$'\r'

# A display number nobody serves.
dead=4711
while [[ -e /tmp/.X11-unix/X$dead || -e /tmp/.X$dead-lock ]]; do dead=$((dead + 1)); done

charts="$e2e_work/charts"
mkdir -p "$charts/chart-3.png"

# check NAME OUTPUT LINE ARGUMENT...: varhist run with env's arguments (environment entries
# to set, -u ENTRY to unset), standard input not a terminal, ends with exit code 1, standard
# output OUTPUT and standard error exactly LINE (nothing when empty), or its last line where
# `last_line_only` is set. It runs inside the words of `inside` where those are set; a run
# that hangs is given up after a minute. Several may run at once.
inside=()
last_line_only=
check() {
  local name=$1 output=$2 line=$3
  shift 3
  local code=0 out err
  out=$(mktemp -p "$e2e_work") err=$(mktemp -p "$e2e_work")
  "${inside[@]}" timeout 60 env "$@" "${emulator[@]}" "$varhist" </dev/null >"$out" \
    2>"$err" || code=$?
  [[ $code == 1 ]] || fail "$name: exit code $code, wanted 1"
  [[ $(cat "$out") == "$output" ]] || fail "$name: output $(cat -A "$out")"
  local errors
  errors=$(cat "$err")
  [[ -z $last_line_only ]] || errors=$(tail -n 1 <<<"$errors")
  [[ $errors == "$line" ]] || fail "$name: standard error $(cat -A "$err")"
  rm "$out" "$err"
}

check "auto, headless" "$graphics_error" ""
check "auto, dead display" "$graphics_error" \
  "varhist: the display \":$dead\" cannot be opened: x11 not available" DISPLAY=":$dead"
check "window, garbage display" "$graphics_error" \
  'varhist: the display "\x1b[31m:0" cannot be opened: x11 not available' \
  VARHIST_DEVICE=window DISPLAY=$'\e[31m:0'
check "window, no display" "$graphics_error" \
  "varhist: the window cannot be opened: neither DISPLAY nor WAYLAND_DISPLAY is set" \
  VARHIST_DEVICE=window
check "terminal, not one" "$graphics_error" \
  "varhist: the terminal cannot be used: standard input is not a terminal" \
  VARHIST_DEVICE=terminal
check "unknown device" "$graphics_error" \
  'varhist: VARHIST_DEVICE=\x1b[2J\xff is not known; accepted values: none image window terminal auto' \
  VARHIST_DEVICE=$'\e[2J\xff'
check "image folder missing" "" \
  "varhist: cannot write images into folder \"$e2e_work/\\x07gone\": No such file or directory" \
  VARHIST_DEVICE=image VARHIST_IMAGE_DIR="$e2e_work/"$'\agone'
check "image file a folder" "" \
  "varhist: cannot write image \"$charts/chart-3.png\": Is a directory" \
  VARHIST_DEVICE=image VARHIST_IMAGE_DIR="$charts"
[[ $(ls -A "$charts" | tr '\n' ' ') == "chart-1.png chart-2.png chart-3.png " ]] ||
  fail "image folder after the failed chart: $(ls -A "$charts")"

# Twenty runs at once, ten times over, into a folder whose chart-1.png is a folder: not one
# may move that folder, even for a moment, nor take another run's image for its own, so
# each fails with the line, and the folder keeps its name and contents with nothing beside.
crowded="$e2e_work/crowded"
mkdir -p "$crowded/chart-1.png"
echo kept >"$crowded/chart-1.png/kept"
for round in {1..10}; do
  runs=()
  for run in {1..20}; do
    check "round $round, run $run of 20 at once into a folder whose chart-1.png is a folder" "" \
      "varhist: cannot write image \"$crowded/chart-1.png\": Is a directory" \
      VARHIST_DEVICE=image VARHIST_IMAGE_DIR="$crowded" &
    runs+=($!)
  done
  for run in "${runs[@]}"; do wait "$run" || fail "round $round of 20 runs at once: see above"; done
done
[[ $(ls -A "$crowded") == chart-1.png && $(ls -A "$crowded/chart-1.png") == kept &&
  $(cat "$crowded/chart-1.png/kept") == kept ]] ||
  fail "the crowded image folder: $(ls -AR "$crowded")"

# A copy of the program, which finds its modules the same way from its own folder, beside a
# window module cut short (a partial install, a full disk during an upgrade), or a FIFO in
# its place: named with what is wrong before the loader sees it.
tree="$e2e_work/tree"
mkdir -p "$tree/bin"
cp "$varhist" "$tree/bin/"
module_way=$(realpath -m --relative-to="$(dirname "$varhist")" "$(dirname "$window_module")")
mkdir -p "$tree/bin/$module_way"
module_copy="$(realpath "$tree/bin/$module_way")/$(basename "$window_module")"
module_line="varhist: the window device cannot be loaded: $module_copy"
module_hint="(install the package varhist-window)"
program=$varhist
varhist="$tree/bin/$(basename "$varhist")"
for size in 1000 4096 20000; do
  head -c "$size" "$window_module" >"$module_copy"
  check "window module cut to $size bytes" "$graphics_error" \
    "$module_line: truncated at $size bytes $module_hint" VARHIST_DEVICE=window \
    DISPLAY=":$dead"
done
rm "$module_copy"
mkfifo "$module_copy"
check "window module a FIFO" "$graphics_error" "$module_line: not a regular file $module_hint" \
  VARHIST_DEVICE=window DISPLAY=":$dead"
varhist=$program

start_xvfb 640x480x8
depth_line="varhist: the screen's depth is not supported (SDL_PIXELFORMAT_UNKNOWN); at least 15 bits a pixel are needed"
check "window, depth 8" "$graphics_error" "$depth_line" VARHIST_DEVICE=window DISPLAY="$DISPLAY"
# On that screen, which X11 refuses at once: SDL_VIDEODRIVER cannot turn the display that
# is named into an invisible window; without /proc the module is still found beside the
# program (where a mount namespace may be made, and not under the address sanitizer,
# whose runtime reads /proc itself).
for driver in dummy offscreen evdev; do
  check "auto, depth 8, SDL_VIDEODRIVER=$driver" "$graphics_error" "$depth_line" \
    DISPLAY="$DISPLAY" SDL_VIDEODRIVER=$driver
done
if grep -qa __asan_init "$varhist"; then
  echo "built with the address sanitizer: the run without /proc is left out"
elif unshare --mount true 2>/dev/null; then
  inside=(unshare --mount sh -c 'mount -t tmpfs none /proc && exec "$@"' sh)
  check "window, depth 8, no /proc" "$graphics_error" "$depth_line" \
    VARHIST_DEVICE=window DISPLAY="$DISPLAY"
  inside=()
else
  echo "no mount namespace here: the run without /proc is left out"
fi
start_xvfb 640x480x30
check "window, depth 30" "$graphics_error" \
  "varhist: the screen's pixel format (30 bits a pixel) is not one that SDL can draw on" \
  VARHIST_DEVICE=window DISPLAY="$DISPLAY"
start_xvfb 1x1x24
check "window, a 1 x 1 screen" "$graphics_error" \
  "varhist: the screen (1 x 1 pixels usable) is too small for a window" \
  VARHIST_DEVICE=window DISPLAY="$DISPLAY"

# An X server that asks for a cookie: without it the refusal in the server's words, once;
# with it (here on a screen that is then refused for its depth) the probe gets through.
printf '\xff\xff\0\0\0\0\0\x12MIT-MAGIC-COOKIE-1\0\x100123456789abcdef' >"$e2e_work/cookie"
start_xvfb 640x480x8 -auth "$e2e_work/cookie"
refused="varhist: the display \"$DISPLAY\" cannot be opened: the X server refused the connection: Authorization required, but no authorization protocol specified"
check "window, X server without its cookie" "$graphics_error" "$refused" \
  VARHIST_DEVICE=window DISPLAY="$DISPLAY" XAUTHORITY=/nonexistent
check "auto, X server without its cookie" "$graphics_error" "$refused" \
  DISPLAY="$DISPLAY" XAUTHORITY=/nonexistent
check "window, X server with its cookie" "$graphics_error" "$depth_line" \
  VARHIST_DEVICE=window DISPLAY="$DISPLAY" XAUTHORITY="$e2e_work/cookie"

# An X server that is stopped: the kernel still takes connections for it.
start_xvfb 640x480x24
silent="varhist: the display \"$DISPLAY\" cannot be opened: it accepted the connection but does not answer"
kill -STOP "$xvfb_pid"
check "window, X server stopped" "$graphics_error" "$silent" VARHIST_DEVICE=window DISPLAY="$DISPLAY"
check "auto, X server stopped" "$graphics_error" "$silent" DISPLAY="$DISPLAY"
kill -CONT "$xvfb_pid"

# A local X display's socket that listens and never answers; the listener chooses a display
# number no server has.
# fake_server PATH|tcp|x11 [ANSWER [LATER_ANSWER]]: the fake display (fake_display.cpp)
# started on the path, on a TCP port or as a display; fake_pid is its process.
fake_server() {
  rm -f "$e2e_work/listening"
  "${emulator[@]}" "$fake_display" "$@" >"$e2e_work/listening" &
  fake_pid=$!
  e2e_pids+=("$fake_pid")
  watch_program "ended $fake_pid" true
  wait_for 30 test -s "$e2e_work/listening"
  unwatch_program
}
mkdir -p /tmp/.X11-unix
numbers=()
cleanup_displays() {
  local number
  for number in "${numbers[@]}"; do rm -f "/tmp/.X11-unix/X$number"; done
  e2e_cleanup
}
trap cleanup_displays EXIT
# fake_x11 [ANSWER [LATER_ANSWER]]: a fake X server as a display of its own; sets number.
fake_x11() {
  fake_server x11 "$@"
  number=$(cut -d' ' -f2 "$e2e_work/listening")
  numbers+=("$number")
}
fake_x11
check "window, silent X socket" "$graphics_error" \
  "varhist: the display \":$number\" cannot be opened: it accepted the connection but does not answer" \
  VARHIST_DEVICE=window DISPLAY=":$number"

# X servers that answer wrongly, in window and auto alike: the probe's reason, by its
# deadline. The last rows answer the probe's connection and not SDL's: the start's watchdog
# ends the run, or the X library's abort on garbage (after its own lines) does, before the
# program could go on without a device.
x11_rows=(
  "truncated||it closed the connection without a whole answer"
  "one-byte||it began to answer but did not finish in time"
  "trickle||it began to answer but did not finish in time"
  "silent-after-setup||it answered the connection but not its first request"
  "garbage-after-setup||its answer is not in the X protocol"
  "refusal||the X server refused the connection: Authorization required, but no authorization protocol specified"
  "x11|silent-after-setup|it stopped answering while the window opened"
  "x11|garbage-after-setup|its answers made the display library abort"
)
for row in "${x11_rows[@]}"; do
  IFS='|' read -r answer later reason <<<"$row"
  [[ $later != garbage-after-setup ]] || last_line_only=1
  output=$graphics_error
  [[ -z $later ]] || output=
  for device in window auto; do
    fake_x11 "$answer" ${later:+"$later"}
    check "$device, X server: $answer${later:+ then $later}" "$output" \
      "varhist: the display \":$number\" cannot be opened: $reason" \
      VARHIST_DEVICE=$device DISPLAY=":$number"
    kill "$fake_pid"
  done
  last_line_only=
done

# An X server over TCP that takes the connection and never answers; the port the system
# chose gives the display number.
fake_server tcp
port=$(cut -d' ' -f2 "$e2e_work/listening")
check "window, silent X server over TCP" "$graphics_error" \
  "varhist: the display \"localhost:$((port - 6000))\" cannot be opened: it accepted the connection but does not answer" \
  VARHIST_DEVICE=window DISPLAY="localhost:$((port - 6000))"

# Wayland: a silent socket; a compositor without a seat (weston's headless backend, on
# which SDL itself would crash); the socket's folder unknown, without libwayland's lines.
unset DISPLAY
start_weston headless-backend.so
if big_endian_guest; then
  echo "a big-endian guest: the compositor without a seat is left out"
else
  check "window, Wayland without a seat" "$graphics_error" \
    "varhist: the display \"$WAYLAND_DISPLAY\" cannot be opened: it offers no seat (no keyboard), which SDL needs" \
    VARHIST_DEVICE=window
  check "auto, Wayland without a seat" "$graphics_error" \
    "varhist: the display \"$WAYLAND_DISPLAY\" cannot be opened: it offers no seat (no keyboard), which SDL needs"
fi
check "window, Wayland without XDG_RUNTIME_DIR" "$graphics_error" \
  "varhist: the display \"$WAYLAND_DISPLAY\" cannot be opened: XDG_RUNTIME_DIR, the folder of its socket, is unset or not an absolute path" \
  -u XDG_RUNTIME_DIR VARHIST_DEVICE=window
fake_server "$XDG_RUNTIME_DIR/varhist-silent"
check "window, silent Wayland socket" "$graphics_error" \
  "varhist: the display \"varhist-silent\" cannot be opened: it accepted the connection but does not answer" \
  VARHIST_DEVICE=window WAYLAND_DISPLAY=varhist-silent

# Compositors that answer wrongly, in window and auto alike: the probe's reason with
# libwayland's line, at once or by the deadline, never SDL's crash.
wayland_rows=(
  "silent-after-round-trip|it named its globals but did not answer their binds"
  "protocol-error|it reported a protocol error (wl_display@1: error 1: fake compositor says no)"
  "malformed|it sent a message that libwayland cannot read (string not nul-terminated, message global(usu))"
  "oversized-string|it sent a message that libwayland cannot read (message too short, object (2), message global(usu))"
  "hang-up-mid-message|it closed the connection"
)
for row in "${wayland_rows[@]}"; do
  IFS='|' read -r answer reason <<<"$row"
  fake_server "$XDG_RUNTIME_DIR/varhist-$answer" "$answer"
  for device in window auto; do
    check "$device, compositor: $answer" "$graphics_error" \
      "varhist: the display \"varhist-$answer\" cannot be opened: $reason" \
      VARHIST_DEVICE=$device WAYLAND_DISPLAY="varhist-$answer"
  done
done
echo "fallbacks: all passed"
