# Shared by the install and package tests: the programs under a root folder (a prefix or an
# unpacked package) are all there and work from there, whatever device the caller's
# environment asks for.
unset VARHIST_DEVICE VARHIST_TERMINAL VARHIST_IMAGE_DIR WAYLAND_DISPLAY DISPLAY

# check_installed ROOT REACHTREE: the files in place; the same report as the built
# REACHTREE; the four charts, with no display or terminal library loaded; the window module
# found from the program under Xvfb; then, the modules removed, their paths said and the
# fallback taken.
check_installed() {
  local root=$1 built_reachtree=$2 folder file
  folder=$(cd "$root" && find . -name 'varhist-window.so' -printf '%h')
  [[ $folder == ./lib/*varhist && -f "$root/$folder/varhist-terminal.so" ]] ||
    fail "modules installed in '$folder'"
  folder="$root/${folder#./}"
  for file in bin/reachtree bin/varhist share/doc/varhist/README.md; do
    [[ -f "$root/$file" ]] || fail "$file not installed"
  done
  [[ -n $(find "$root/share/man/man1" -name 'varhist.1*') &&
     -n $(find "$root/share/man/man1" -name 'reachtree.1*') ]] || fail "manual pages missing"

  cmp <("${emulator[@]}" "$root/bin/reachtree") <("${emulator[@]}" "$built_reachtree") ||
    fail "installed report differs"

  rm -rf "$e2e_work/charts"
  mkdir "$e2e_work/charts"
  LD_DEBUG=files LD_DEBUG_OUTPUT="$e2e_work/loaded" VARHIST_DEVICE=image \
    VARHIST_IMAGE_DIR="$e2e_work/charts" "${emulator[@]}" "$root/bin/varhist" </dev/null
  grep -q 'file=libz' "$e2e_work"/loaded.* || fail "no list of the libraries loaded"
  ! grep -h -o -E 'file=[^ ]*(SDL|chafa|glib|X11|wayland)[^ ]*' "$e2e_work"/loaded.* ||
    fail "the headless run loaded the libraries above"
  for chart in 1 2 3 4; do
    [[ $(head -c 8 "$e2e_work/charts/chart-$chart.png" | od -An -tx1 | tr -d ' ') == \
       89504e470d0a1a0a ]] || fail "chart-$chart.png is not a PNG"
  done

  start_xvfb
  "${emulator[@]}" "$root/bin/varhist" >"$e2e_work/out" 2>"$e2e_work/err" </dev/null &
  local pid=$!
  e2e_pids+=("$pid")
  watch_program "ended $pid" "cat -A $e2e_work/err"
  local window
  window=$(wait_for 30 xdotool search --onlyvisible --name '^varhist$')
  xdotool key --window "$window" ctrl+c 2>/dev/null || true
  await_exit "$pid" 30
  [[ $exit_code == 255 && ! -s "$e2e_work/err" ]] ||
    fail "installed window: exit code $exit_code, $(cat -A "$e2e_work/err")"

  local device code
  for device in window terminal; do
    rm "$folder/varhist-$device.so"
    code=0
    VARHIST_DEVICE=$device "${emulator[@]}" "$root/bin/varhist" </dev/null >"$e2e_work/out" \
      2>"$e2e_work/err" ||
      code=$?
    [[ $code == 1 ]] || fail "without the $device module: exit code $code, wanted 1"
    grep -q -F "varhist: the $device device cannot be loaded: $folder/varhist-$device.so: cannot open" \
      "$e2e_work/err" || fail "without the $device module: $(cat -A "$e2e_work/err")"
  done
}
