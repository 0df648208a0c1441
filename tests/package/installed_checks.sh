# Shared by the install and package tests and the packages' autopkgtest: the programs under
# a root folder (a prefix, unpacked packages, /usr) are there and work from there, whatever
# device the caller's environment asks for.
unset VARHIST_DEVICE VARHIST_TERMINAL VARHIST_IMAGE_DIR WAYLAND_DISPLAY DISPLAY
installed_checks_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# check_reachtree ROOT: reachtree and its manual page in place, and its report the bytes of
# report.txt (kept in UTF-8 with line feeds to be read): code page 866, CR LF.
check_reachtree() {
  local root=$1
  [[ -f "$root/bin/reachtree" && -n $(find "$root/share/man/man1" -name 'reachtree.1*') ]] ||
    fail "reachtree or its manual page not installed"
  cmp <("${emulator[@]}" "$root/bin/reachtree") \
    <(iconv -f UTF-8 -t CP866 "$installed_checks_dir/report.txt" | sed 's/$/\r/') ||
    fail "installed report differs from report.txt"
}

# check_documentation FOLDER: the README and the pages of docs/ in FOLDER (a source tree, or
# the documentation installed, where a package compresses some): every relative link names
# a file there, itself or compressed (X.gz).
check_documentation() {
  local folder=$1 page link target
  for page in "$folder"/README.md{,.gz} "$folder"/docs/*.md{,.gz}; do
    [[ -f $page ]] || continue
    while read -r link; do
      target=$(dirname "$page")/${link%%#*}
      [[ -f $target || -f $target.gz ]] || fail "${page#"$folder"/} links $link, which is not there"
    done < <(zcat -f "$page" | grep -o '](\([^)]*\))' | sed 's/^](//; s/)$//' |
             grep -v -e '://' -e '^#' || true)
  done
}

# check_headless ROOT: varhist, its manual page and the README with the pages and pictures
# it links in place; the four charts,
# with no display or terminal library loaded, nor zlib, as the PNG encoding has its own
# deflate. The paths of the libraries the run mapped are left in $e2e_work/mapped, one a line.
check_headless() {
  local root=$1 file chart doc=$1/share/doc/varhist
  for file in bin/varhist share/doc/varhist/docs/{window,terminal,terminal-sixel}.png; do
    [[ -f "$root/$file" ]] || fail "$file not installed"
  done
  [[ -f $doc/README.md || -f $doc/README.md.gz ]] || fail "the README not installed"
  check_documentation "$doc"
  [[ -n $(find "$root/share/man/man1" -name 'varhist.1*') ]] || fail "varhist.1 not installed"
  rm -rf "$e2e_work/charts" "$e2e_work"/loaded.*
  mkdir "$e2e_work/charts"
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$e2e_work/loaded" VARHIST_DEVICE=image \
    VARHIST_IMAGE_DIR="$e2e_work/charts" "${emulator[@]}" "$root/bin/varhist" </dev/null
  sed -n 's/.*calling init: //p' "$e2e_work"/loaded.* | sort -u >"$e2e_work/mapped"
  grep -q 'libc\.so' "$e2e_work/mapped" || fail "no list of the libraries mapped"
  ! grep -E '(SDL|chafa|glib|X11|wayland|libz\.so)' "$e2e_work/mapped" ||
    fail "the headless run mapped the libraries above"
  for chart in 1 2 3 4; do
    [[ $(head -c 8 "$e2e_work/charts/chart-$chart.png" | od -An -tx1 | tr -d ' ') == \
       89504e470d0a1a0a ]] || fail "chart-$chart.png is not a PNG"
  done
}

# check_window ROOT: the window module found from the program under Xvfb.
check_window() {
  local root=$1 pid window
  start_xvfb
  "${emulator[@]}" "$root/bin/varhist" >"$e2e_work/out" 2>"$e2e_work/err" </dev/null &
  pid=$!
  e2e_pids+=("$pid")
  watch_program "ended $pid" "cat -A $e2e_work/err"
  window=$(wait_for 30 xdotool search --onlyvisible --name '^varhist$')
  xdotool key --window "$window" ctrl+c 2>/dev/null || true
  await_exit "$pid" 30
  [[ $exit_code == 255 && ! -s "$e2e_work/err" ]] ||
    fail "installed window: exit code $exit_code, $(cat -A "$e2e_work/err")"
}

# check_terminal ROOT: the terminal module found from the program, which then refuses
# standard input that is no terminal.
check_terminal() {
  local root=$1 code=0
  VARHIST_DEVICE=terminal "${emulator[@]}" "$root/bin/varhist" </dev/null >"$e2e_work/out" \
    2>"$e2e_work/err" || code=$?
  [[ $code == 1 ]] &&
    grep -q -F "varhist: the terminal cannot be used: standard input is not a terminal" \
      "$e2e_work/err" || fail "installed terminal: exit code $code, $(cat -A "$e2e_work/err")"
}

# check_module_missing ROOT FOLDER DEVICE REMEDY: without the device's module, which belongs
# in FOLDER, its path said with REMEDY, and the fallback taken. A display is named, so that
# the window module is looked for; no server is reached without the module.
check_module_missing() {
  local root=$1 folder=$2 device=$3 remedy=$4 code=0
  DISPLAY=${DISPLAY:-:0} VARHIST_DEVICE=$device "${emulator[@]}" "$root/bin/varhist" \
    </dev/null >"$e2e_work/out" 2>"$e2e_work/err" || code=$?
  [[ $code == 1 ]] || fail "without the $device module: exit code $code, wanted 1"
  grep -q -x "varhist: the $device device cannot be loaded: $folder/varhist-$device\.so: cannot open .* ($remedy)" \
    "$e2e_work/err" || fail "without the $device module: $(cat -A "$e2e_work/err")"
}

# check_modules_missing ROOT FOLDER: without the modules, which belong in FOLDER, each
# device's module path said with the package that installs it, and the fallback taken.
check_modules_missing() {
  local device
  for device in window terminal; do
    check_module_missing "$1" "$2" "$device" "install the package varhist-$device"
  done
}

# check_installed ROOT: everything installed into one root works, the modules in their
# folder; then, the modules removed, their paths said and the fallback taken.
check_installed() {
  local root=$1 folder
  folder=$(cd "$root" && find . -name 'varhist-window.so' -printf '%h')
  [[ $folder == ./lib/*varhist && -f "$root/$folder/varhist-terminal.so" ]] ||
    fail "modules installed in '$folder'"
  folder="$root/${folder#./}"
  check_reachtree "$root"
  check_headless "$root"
  check_window "$root"
  check_terminal "$root"
  rm "$folder"/varhist-window.so "$folder"/varhist-terminal.so
  check_modules_missing "$root" "$folder"
}
