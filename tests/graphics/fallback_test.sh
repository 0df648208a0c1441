#!/usr/bin/env bash
# Every way varhist falls back to no device, or fails to write an image, says why on one
# line of standard error, with outside values escaped; auto with neither a display nor a
# terminal says nothing. Each ends with exit code 1.
set -euo pipefail
varhist=$1
source "$(dirname "$0")/../support/common.sh"
unset VARHIST_DEVICE VARHIST_TERMINAL VARHIST_IMAGE_DIR WAYLAND_DISPLAY DISPLAY
graphics_error=$graphics_error_line$'\r'

# A display number nobody serves.
dead=4711
while [[ -e /tmp/.X11-unix/X$dead || -e /tmp/.X$dead-lock ]]; do dead=$((dead + 1)); done

charts="$e2e_work/charts"
mkdir -p "$charts/chart-3.png"

# check NAME OUTPUT LINE ASSIGNMENT...: varhist run with the environment entries, standard
# input not a terminal, ends with exit code 1, standard output OUTPUT and standard error
# exactly LINE (nothing when empty).
check() {
  local name=$1 output=$2 line=$3
  shift 3
  local code=0
  env "$@" "${emulator[@]}" "$varhist" </dev/null >"$e2e_work/out" 2>"$e2e_work/err" ||
    code=$?
  [[ $code == 1 ]] || fail "$name: exit code $code, wanted 1"
  [[ $(cat "$e2e_work/out") == "$output" ]] || fail "$name: output $(cat -A "$e2e_work/out")"
  [[ $(cat "$e2e_work/err") == "$line" ]] ||
    fail "$name: standard error $(cat -A "$e2e_work/err")"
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

start_xvfb 640x480x8
check "window, depth 8" "$graphics_error" \
  "varhist: the screen's depth is not supported (SDL_PIXELFORMAT_UNKNOWN); at least 15 bits a pixel are needed" \
  VARHIST_DEVICE=window DISPLAY="$DISPLAY"
echo "fallbacks: all passed"
