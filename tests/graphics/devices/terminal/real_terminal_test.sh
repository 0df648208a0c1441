#!/usr/bin/env bash
# varhist in a real terminal emulator under Xvfb: with no drawing asked for, it finds out
# that the terminal shows pixels, and each of the four charts appears in the terminal's
# window exactly as the image device draws it, enlarged by a whole scale; the keys Return,
# F1, a and Escape go through them to exit code 0, after which the terminal answers that
# the cursor is shown and the normal screen is back. Also tells the bytes each chart
# took on the line and how long the first one took to appear.
#
# usage: real_terminal_test.sh VARHIST FAKETIME_LIBRARY CHART_IN_SCREENSHOT TERMINAL KEEP
# TERMINAL is one of: kitty, kitty-full-screen, xterm, mlterm, foot (a Wayland terminal, in
# weston on the Xvfb), konsole. KEEP is a folder that is
# emptied first and then keeps the screenshots, the image device's charts, what varhist
# wrote and the comparisons, for a look after a failure.
set -euo pipefail
varhist=$(realpath "$1")
faketime_library=$2
comparer=$(realpath "$3")
terminal=$4
keep=$(realpath -m "$5")
source "$(dirname "$0")/../../../support/common.sh"
# The comparison is built with the program, so a cross build runs it through the emulator.
chart_in_screenshot=("${emulator[@]}" "$comparer")
unset VARHIST_DEVICE VARHIST_TERMINAL VARHIST_IMAGE_DIR TMUX

rm -rf "$keep"
mkdir -p "$keep/charts" "$keep/home"
# Each terminal's own settings and caches stay in the test's folder.
export HOME=$keep/home XDG_CONFIG_HOME=$keep/home/config XDG_CACHE_HOME=$keep/home/cache
fixed_clock "$faketime_library" 12:34:56.78

# The screen; the drawing its answers must pick; the terminal's command line; the whole
# scale the chart must have in it
# (cells of 9 x 18 pixels in kitty, 9 x 19 in xterm and 8 x 16 in mlterm: six-row sixel
# bands do not fit whole cells in the last two); the X window that shows the terminal, by
# its title unless told.
title=varhist-e2e
window_search=(--name "^$title\$") ask_modes=true
case $terminal in
  kitty | kitty-full-screen)
    screen=1920x1080x24 drawing=kitty
    kitty_size=(-o initial_window_width=160c -o initial_window_height=50c) scale=1
    if [[ $terminal == kitty-full-screen ]]; then
      kitty_size=(-o initial_window_width=1920 -o initial_window_height=1080) scale=2
    fi
    # Mesa's software renderer: Xvfb has no GPU behind it.
    start=(env LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o linux_display_server=x11
           -o "font_family=DejaVu Sans Mono" -o font_size=11 -o remember_window_size=no
           "${kitty_size[@]}" --title "$title")
    ;;
  xterm)
    screen=1280x1024x24 scale=1 drawing=sixel
    # Window operations allowed, so that it tells its cell and window sizes in pixels.
    start=(xterm -fa "DejaVu Sans Mono" -fs 11 -ti vt340 -geometry 100x34 -bg black -fg white
           -T "$title" -xrm "XTerm*allowWindowOps: true" -e)
    ;;
  mlterm)
    screen=1280x1024x24 scale=1 drawing=sixel
    mkdir -p "$HOME/.mlterm"
    printf '%s\n' "DEFAULT=DejaVu Sans Mono" "ISO10646_UCS4_1=DejaVu Sans Mono" \
      >"$HOME/.mlterm/aafont"
    start=(mlterm --type=xft -w 14 -g 90x34 -b black -f white -T "$title"
           --logmsg=false --restart=false -e)
    ;;
  foot)
    # Seen and keyed through weston's own window on the Xvfb. Its Wayland messages go to its
    # output, so that it tells when it has the keyboard.
    screen=1920x1080x24 scale=1 drawing=sixel window_search=(--class '^Weston Compositor$')
    start=(env -u DISPLAY WAYLAND_DEBUG=1 foot --config=/dev/null --font="DejaVu Sans Mono:size=11"
           --override=colors.background=000000 --window-size-chars=100x34 --title="$title")
    ;;
  konsole)
    # Its title is the tab's, not the one asked for: found by its class.
    screen=1280x1024x24 scale=1 drawing=kitty window_search=(--class '^konsole$')
    ask_modes=false
    start=(env QT_QPA_PLATFORM=xcb konsole --nofork --hide-menubar --hide-tabbar
           -p "Font=DejaVu Sans Mono,11" -p TerminalColumns=100 -p TerminalRows=34 -e)
    ;;
  *) fail "unknown terminal $terminal" ;;
esac

# The charts as the image device draws them in the same run.
env "${clock[@]}" VARHIST_DEVICE=image VARHIST_IMAGE_DIR="$keep/charts" \
  "${emulator[@]}" "$varhist" </dev/null >"$keep/image-run" 2>&1 ||
  fail "the image device's run: $(cat "$keep/image-run")"

# What runs in the terminal: once the terminal is up, as it is for a user who types the
# command (it has answered device attributes), varhist under script(1), which passes
# everything through and keeps what varhist wrote; then its exit code; then the terminal
# asked (DECRQM) whether the cursor is shown and the alternate screen on, its answers kept
# without the final y. konsole answers no DECRQM: there the modes are not asked. The
# terminal then waits for a line on the fifo `looked`, so that its screen after the end can
# be seen.
cat >"$keep/session.sh" <<EOF
cd '$keep'
modes=\$(stty -g)
stty raw -echo
printf '\\e[c'
IFS= read -r -d c -t 60 attributes || true
stty "\$modes"
date +%s.%N >started
SHELL=/bin/bash script -q -f -e -O typescript -c \
  "$(printf '%q ' env "${clock[@]}" VARHIST_DEVICE=terminal "${emulator[@]}" "$varhist")"
echo \$? >exit.new && mv exit.new exit
if $ask_modes; then
  stty raw -echo
  printf '\\e[?25\$p\\e[?1049\$p'
  IFS= read -r -d y -t 60 cursor || true
  IFS= read -r -d y -t 60 alternate || true
  stty "\$modes"
  printf '%s\\n' "\$cursor" "\$alternate" >modes.new && mv modes.new modes
fi
# The terminal stays until the test has seen its screen after the end.
read -r -t 120 <>looked || true
EOF
mkfifo "$keep/looked"

start_xvfb "$screen"
[[ $terminal != foot ]] || start_weston_window 1280 960
"${start[@]}" bash "$keep/session.sh" >"$keep/terminal-output" 2>&1 &
terminal_pid=$!
e2e_pids+=("$terminal_pid")

# Every failure also tells how the run ended, the last comparison and what the terminal
# said on its own output.
fail() {
  echo "FAIL: $*" >&2
  [[ -e $keep/exit ]] && echo "varhist ended with exit code $(cat "$keep/exit")." >&2
  [[ -e $keep/report ]] && echo "Last comparison: $(cat "$keep/report")" >&2
  local other
  for other in 1 2 3 4; do
    [[ -n ${awaited:-} && $other != "$awaited" && -e $keep/screenshot-$awaited.png ]] &&
      "${chart_in_screenshot[@]}" "$keep/screenshot-$awaited.png" "$keep/charts/chart-$other.png" \
        "$scale" >/dev/null 2>&1 &&
      echo "The screenshot shows chart $other instead of chart $awaited." >&2
  done
  # Without foot's Wayland messages, which start with their time in brackets.
  echo "The terminal said: $(grep -av '^\[' "$keep/terminal-output" | tail -c 1500)" >&2
  if [[ -n ${xvfb_pid:-} ]] && ended "$xvfb_pid"; then
    echo "Xvfb ended: $(cat "$e2e_work/xvfb-errors")" >&2
  fi
  exit 1
}
# varhist's standard error goes to the terminal: the end of what it wrote there.
varhist_wrote() { tail -c 300 "$keep/typescript" 2>/dev/null | cat -v; }
varhist_or_terminal_ended() { [[ -e $keep/exit ]] || ended "$terminal_pid"; }
watch_program varhist_or_terminal_ended varhist_wrote

# One search that stays connected until the window shows: Xvfb resets when its last client
# leaves, and refuses a terminal that connects meanwhile, as it would between short polls.
xdotool search --sync --onlyvisible "${window_search[@]}" >"$keep/window" 2>"$keep/search-errors" &
e2e_pids+=($!)
wait_for 120 ended $!
window=$(head -n 1 "$keep/window")
[[ -n $window ]] || fail "the search for the terminal's window ended without one: $(cat "$keep/search-errors")"
# The keyboard focus on the window long before the first key.
[[ $terminal == foot ]] || xdotool windowfocus --sync "$window"

# has_keyboard: true unless a Wayland terminal has not been given the keyboard, or has lost
# it: its last wl_keyboard enter or leave is an enter.
has_keyboard() {
  [[ $terminal != foot ]] ||
    grep -aoE 'wl_keyboard@[0-9]+\.(enter|leave)\(' "$keep/terminal-output" | tail -n 1 |
      grep -q enter
}

# chart_shown K: a screenshot of the terminal's window holds chart K at the expected scale.
chart_shown() {
  timeout 20 import -window "$window" "$keep/screenshot-$1.png" 2>/dev/null &&
    "${chart_in_screenshot[@]}" "$keep/screenshot-$1.png" "$keep/charts/chart-$1.png" "$scale" \
      >"$keep/report" 2>&1
}

# chart_gone: a screenshot of the terminal's window shows a single colour where the last
# chart was.
chart_gone() {
  local at size
  at=$(grep -oE 'at [0-9]+,[0-9]+' "$keep/report-4") && at=${at#at }
  size=$(identify -format "%[fx:w*$scale]x%[fx:h*$scale]" "$keep/charts/chart-4.png")
  timeout 20 import -window "$window" "$keep/screenshot-after.png" 2>/dev/null &&
    [[ $(convert "$keep/screenshot-after.png" -crop "$size+${at/,/+}" +repage -format %k info:) == 1 ]]
}

keys=(Return F1 a Escape)
too_large=()
for chart in 1 2 3 4; do
  awaited=$chart
  wait_for 120 chart_shown "$chart"
  awaited=
  # script's own first line is not varhist's.
  ((chart > 1)) || bytes_before=$(head -n 1 "$keep/typescript" | wc -c)
  shown_at=$(date +%s.%N)
  cp "$keep/report" "$keep/report-$chart"
  # Everything written since the previous chart appeared.
  bytes=$(($(stat -c %s "$keep/typescript") - bytes_before))
  bytes_before=$((bytes_before + bytes))
  echo "chart $chart: $(cat "$keep/report"); $bytes bytes written for it"
  if [[ $chart == 1 ]]; then
    awk -v from="$(cat "$keep/started")" -v to="$shown_at" \
      'BEGIN { printf "first chart shown %.2f s after the start\n", to - from }'
  fi
  # Checked at the end, so that a run that is too large still shows all it does.
  [[ $drawing == kitty ]] && ((bytes >= 65536)) && too_large+=("chart $chart: $bytes bytes")
  wait_for 60 has_keyboard
  xdotool key "${keys[chart - 1]}"
done

watch_program "ended $terminal_pid" varhist_wrote
wait_for 120 test -e "$keep/exit"
[[ $(cat "$keep/exit") == 0 ]] || fail "exit code $(cat "$keep/exit") after four keys, wanted 0"
if $ask_modes; then
  wait_for 120 test -e "$keep/modes"
  { read -r cursor && read -r alternate; } <"$keep/modes" || true
  [[ $cursor == $'\e[?25;1$' ]] ||
    fail "the terminal does not tell the cursor shown after the end: $(printf %q "$cursor")"
  [[ $alternate == $'\e[?1049;2$' ]] ||
    fail "the terminal does not tell the normal screen after the end: $(printf %q "$alternate")"
fi
# What the chart covered shows one colour, the terminal's background: no image is left.
wait_for 120 chart_gone
echo 1<>"$keep/looked"
unwatch_program
# An image's start in what varhist wrote: a kitty transmission, a sixel sequence.
image_start='\x1bP[0-9;]*q'
[[ $drawing == sixel ]] || image_start='\x1b_Ga=T'
grep -qaP "$image_start" "$keep/typescript" || fail "varhist drew no $drawing image"
((${#too_large[@]} == 0)) || fail "charts of 64 KiB or more: $(IFS=';'; echo "${too_large[*]}")"
# kitty logs a question it does not know as a parse error on its own output.
! grep -a 'PARSE ERROR' "$keep/terminal-output" || fail "the terminal logged a parse error"
echo "$terminal: all passed"
