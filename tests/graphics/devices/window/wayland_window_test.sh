#!/usr/bin/env bash
# varhist's window through Wayland: weston on the tests' Xvfb (its x11 backend, software
# drawing), varhist with DISPLAY unset. Each of the four charts shown exactly as the image
# device draws it, keys through them to exit code 0, nothing on standard error (libdecor
# with its plugin, and without one); Ctrl+C read as a key; the compositor ending under it.
#
# usage: wayland_window_test.sh VARHIST FAKETIME_LIBRARY CHART_IN_SCREENSHOT KEEP
# KEEP is a folder that is emptied first and then keeps the screenshots and the image
# device's charts, for a look after a failure.
set -euo pipefail
varhist=$1
faketime_library=$2
comparer=$3
keep=$(realpath -m "$4")
source "$(dirname "$0")/../../../support/common.sh"
chart_in_screenshot=("${emulator[@]}" "$comparer")
unset VARHIST_DEVICE VARHIST_TERMINAL VARHIST_IMAGE_DIR LIBDECOR_PLUGIN_DIR
[[ -n $faketime_library ]] || fail "libfaketime is missing (package faketime)"
rm -rf "$keep"
mkdir -p "$keep/charts" "$keep/no-plugins"
# One fixed time of day, so that both runs draw the same charts; SDL's own clock runs on.
clock=(LD_PRELOAD="$faketime_library" FAKETIME="2026-01-01 12:34:56.78" TZ=UTC
       FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=verify_asan_link_order=0)
env "${clock[@]}" VARHIST_DEVICE=image VARHIST_IMAGE_DIR="$keep/charts" \
  "${emulator[@]}" "$varhist" </dev/null >"$keep/image-run" 2>&1 ||
  fail "the image device's run: $(cat "$keep/image-run")"

start_xvfb 1280x1024x24
start_weston_window 800 600
unset DISPLAY

# start_varhist [ENTRY=VALUE...]: varhist in the window through Wayland, with the fixed clock.
start_varhist() {
  env "${clock[@]}" SDL_VIDEODRIVER=wayland "$@" "${emulator[@]}" "$varhist" \
    >"$e2e_work/out" 2>"$e2e_work/err" </dev/null &
  varhist_pid=$!
  e2e_pids+=("$varhist_pid")
  watch_program "ended $varhist_pid" "cat -A $e2e_work/err"
}

# screenshot NAME: weston's window into NAME.png in the kept folder.
screenshot() { DISPLAY=$x_display import -window "$compositor" "$keep/$1.png" 2>/dev/null; }

# chart_shown K: weston's window holds chart K, every pixel of it.
chart_shown() {
  screenshot "screenshot-$1" &&
    "${chart_in_screenshot[@]}" "$keep/screenshot-$1.png" "$keep/charts/chart-$1.png" 1 \
      >"$keep/report" 2>&1
}
x_display=$(cat "$e2e_work/display")
x_display=:${x_display%%$'\n'*}
key() { DISPLAY=$x_display xdotool key --window "$compositor" "$1"; }

# last_key KEY: types the key that ends the run, again every 3 s until the run has ended, as
# weston now and then drops a key typed into its window under load; once the run waits for
# its last key, a key more is one that nobody reads.
last_key() {
  local typed_at=$SECONDS
  key "$1"
  ended_else_retype() {
    ended "$varhist_pid" && return
    ((SECONDS - typed_at < 3)) || { key "$1"; typed_at=$SECONDS; }
    return 1
  }
  wait_for 30 ended_else_retype "$1"
}

# chart_gone K: weston's window no longer holds chart K, once the run that drew it has
# ended; weston may show a window that has gone a while longer, and the next run's first
# chart must be its own.
chart_gone() {
  screenshot screenshot-after &&
    ! "${chart_in_screenshot[@]}" "$keep/screenshot-after.png" "$keep/charts/chart-$1.png" 1 \
      >/dev/null 2>&1
}

# expect_end CODE OUTPUT ERRORS WHAT: varhist ends with the exit code, exactly the output
# and exactly the line on standard error (none when empty).
expect_end() {
  await_exit "$varhist_pid" 30
  [[ $exit_code == "$1" ]] || fail "exit code $exit_code $4, wanted $1"
  [[ $(cat "$e2e_work/out") == "$2" ]] || fail "output $4: $(cat -A "$e2e_work/out")"
  [[ $(cat "$e2e_work/err") == "$3" ]] ||
    fail "standard error $4: $(cat -A "$e2e_work/err")"
}

# Four charts, each exact, a key after each.
start_varhist
keys=(Return F1 a Escape)
for chart in 1 2 3 4; do
  wait_for 60 chart_shown "$chart" || fail "chart $chart: $(cat "$keep/report")"
  echo "chart $chart: $(cat "$keep/report")"
  if ((chart < 4)); then key "${keys[chart - 1]}"; else last_key "${keys[chart - 1]}"; fi
done
expect_end 0 "" "" "after four keys"
wait_for 60 chart_gone 4

# Without libdecor's plugin: no decorations, and none of its lines. Ctrl+C as a key.
start_varhist LIBDECOR_PLUGIN_DIR="$keep/no-plugins"
wait_for 60 chart_shown 1
last_key ctrl+c
expect_end 255 $'^C\r' "" "after Ctrl+C"
wait_for 60 chart_gone 1

# The compositor ends under a varhist that waits for a key.
start_varhist
wait_for 60 chart_shown 1
kill "$weston_pid"
expect_end 255 "" "varhist: the display went away" "after the compositor ended"
echo "wayland window: all passed"
