#!/usr/bin/env bash
# varhist in a window under Xvfb: the chart as drawn and scaled, four keys to the end, a
# function key as one key, repainting, the break, closing the window, auto choosing the
# window; the window killed or destroyed by another client and the X server ending under
# it; the window on a screen smaller than 640 x 480.
set -euo pipefail
varhist=$1
close_window=$2
source "$(dirname "$0")/../../../support/common.sh"
start_xvfb 1280x1024x24 "${window_xvfb_options[@]}"
unset VARHIST_DEVICE  # auto: with a display it must pick the window

# PC palette as hexadecimal RGB, by colour number.
palette=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
         555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)

shoot() { timeout 20 import -window "$window" "$e2e_work/$1.png"; }

# pixel FILE X Y: the hexadecimal RGB of one pixel.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

frame_shown() {
  shoot now && [[ $(pixel "$e2e_work/now.png" 0 0) == FFFFFF ]] &&
    [[ $(pixel "$e2e_work/now.png" 639 479) == FFFFFF ]]
}

# check_chart FILE LEFT TOP NUM DEN: the 640 x 480 chart appears at LEFT, TOP scaled by
# NUM/DEN: its frame, the colour of each bar left to right, the fullest bar's top at y = 160
# (two thirds of the height up), and black bars beside it.
check_chart() {
  convert "$1" -depth 8 txt:- | awk -v ox="$2" -v oy="$3" -v num="$4" -v den="$5" \
    -v palette="${palette[*]}" '
    function dx(x) { return ox + int((x + 0.5) * num / den) }
    function dy(y) { return oy + int((y + 0.5) * num / den) }
    BEGIN {
      split(palette, colour, " ")
      for (i = 1; i <= 50; ++i) { column[i] = dx(12 * (i - 1) + 6); wanted[column[i]] = 1 }
      wanted[dx(0)] = wanted[dx(639)] = wanted[dx(320)] = 1
      if (ox > 0) wanted[int(ox / 2)] = 1
    }
    {
      split($1, at, /[,:]/)
      if (!(at[1] in wanted)) next
      hex = substr($3, 2, 6)
      pixel[at[1] "," at[2]] = hex
    }
    function p(x, y) { return pixel[x "," y] }
    END {
      bad = 0
      if (p(dx(0), dy(240)) != "FFFFFF" || p(dx(639), dy(240)) != "FFFFFF" ||
          p(dx(320), dy(0)) != "FFFFFF" || p(dx(320), dy(479)) != "FFFFFF") {
        print "no white frame around the chart"; bad = 1
      }
      if (ox > 0 && p(int(ox / 2), dy(240)) != "000000") { print "no black bar beside"; bad = 1 }
      top = 99999
      for (i = 1; i <= 50; ++i) {
        fill = colour[i % 15 + 2]
        if (p(column[i], dy(470)) != fill) {
          print "bar " i " is " p(column[i], dy(470)) ", wanted " fill; bad = 1
        }
        # The face, its outline included, runs up from the bottom to the bar top.
        y = dy(470)
        while (y > oy && (p(column[i], y - 1) == fill || p(column[i], y - 1) == "FFFFFF")) --y
        if (y < top) top = y
      }
      source_top = int((top - oy) * den / num)
      if (source_top != 160) { print "fullest bar top at " source_top ", wanted 160"; bad = 1 }
      exit bad
    }'
}

charts_differ() { shoot now && ! cmp -s "$e2e_work/now.png" "$e2e_work/$1.png"; }
# chart_in_shot NAME LEFT TOP NUM DEN: a shot NAME of the window in which check_chart finds
# the chart; the repaint after a resize may come well after the window's first change.
chart_in_shot() { shoot "$1" && check_chart "$e2e_work/$1.png" "${@:2}" >/dev/null; }

start_varhist() {
  "${emulator[@]}" "$varhist" >"$e2e_work/out" 2>"$e2e_work/err" </dev/null &
  varhist_pid=$!
  e2e_pids+=("$varhist_pid")
  watch_program "ended $varhist_pid" "cat -A $e2e_work/err"
  window=$(wait_for 30 xdotool search --onlyvisible --name '^varhist$')
  wait_for 30 frame_shown
}

# expect_end CODE ERRORS WHAT: varhist ends with the exit code, nothing on standard output
# and exactly the line on standard error (none when empty).
expect_end() {
  await_exit "$varhist_pid" 30
  [[ $exit_code == "$1" ]] || fail "exit code $exit_code $3, wanted $1"
  [[ ! -s "$e2e_work/out" ]] || fail "output $3: $(cat -A "$e2e_work/out")"
  local wanted=$2
  [[ $(cat "$e2e_work/err") == "$wanted" ]] || fail "standard error $3: $(cat -A "$e2e_work/err")"
}

# The first chart, unscaled; then the window made wider: the chart scaled to the height,
# black bars left and right; a function key (two codes) as one key, three more to the end.
start_varhist
shoot chart1
check_chart "$e2e_work/chart1.png" 0 0 1 1 || fail "first chart in the 640 x 480 window"
xdotool windowmove "$window" 0 0 windowsize "$window" 1280 600
wait_for 30 bash -c "[[ \$(xwininfo -id $window | awk '/Width:/ {print \$2}') == 1280 ]]"
wait_for 30 chart_in_shot wide 240 0 5 4
# Hidden and shown again (X keeps no copy of its pixels): the window repaints the chart.
xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
wait_for 30 bash -c "timeout 20 import -window $window '$e2e_work/again.png' &&
  cmp -s '$e2e_work/again.png' '$e2e_work/wide.png'"
for key in F5 space Return a; do
  shoot before
  # The last key may find the window gone before its release is sent.
  xdotool key --window "$window" "$key" 2>/dev/null || [[ $key == a ]]
  [[ $key == a ]] && break
  wait_for 30 charts_differ before
done
expect_end 0 "" "after four keys"

# Ctrl+C read as a key: "^C", a line end, exit code 255.
start_varhist
xdotool key --window "$window" ctrl+c 2>/dev/null || true
await_exit "$varhist_pid" 30
[[ $exit_code == 255 ]] || fail "exit code $exit_code after Ctrl+C, wanted 255"
[[ $(cat "$e2e_work/out") == $'^C\r' ]] || fail "after Ctrl+C: $(cat -A "$e2e_work/out")"

# Closing the window ends the run at once: exit code 255, no message.
start_varhist
"${emulator[@]}" "$close_window" "$window"
expect_end 255 "" "after closing"

# Taken away by another client: its connection killed, or its window destroyed.
start_varhist
xdotool windowkill "$window"
expect_end 255 "varhist: the display went away" "after its client was killed"
start_varhist
xdotool windowclose "$window" 2>/dev/null
expect_end 255 "varhist: the window went away" "after its window was destroyed"

# The X server ends under a varhist that waits for a key.
start_varhist
kill "$xvfb_pid"
expect_end 255 "varhist: the display went away" "after the X server ended"

# A 400 x 300 screen: the window at the largest 4:3 size that fits, all of it on the screen.
start_xvfb 400x300x24 "${window_xvfb_options[@]}"
start_varhist
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left [XY]:|Width:|Height:/ {print $NF}')
read -r x y width height <<<"$(echo $geometry)"
((x >= 0 && y >= 0 && x + width <= 400 && y + height <= 300)) ||
  fail "window at $x,$y size ${width}x$height on a 400 x 300 screen"
((width * 3 == height * 4 && width >= 396)) || fail "window ${width}x$height is not the 4:3 that fits"
# The chart fills it: the white frame on its edges, the first and last bars' colours.
shoot small
for at in "0 150" "399 150" "200 0" "200 299" "3 294:${palette[2]}" "370 294:${palette[6]}"; do
  read -r px py <<<"${at%%:*}"
  colour=FFFFFF
  [[ $at == *:* ]] && colour=${at#*:}
  [[ $(pixel "$e2e_work/small.png" "$px" "$py") == "$colour" ]] ||
    fail "pixel $px,$py of the 400 x 300 window is $(pixel "$e2e_work/small.png" "$px" "$py")"
done
echo "window: all passed"
