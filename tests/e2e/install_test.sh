#!/usr/bin/env bash
# The programs alone, configured without tests and benchmarks, installed into a prefix and
# run from there with the build folder gone: the same report, the four charts, the window
# module found from the installed program; the module missing, said and fallen back from.
set -euo pipefail
source_dir=$1
built_reachtree=$2
source "$(dirname "$0")/common.sh"
unset VARHIST_DEVICE VARHIST_TERMINAL VARHIST_IMAGE_DIR WAYLAND_DISPLAY DISPLAY

build="$e2e_work/build" prefix="$e2e_work/prefix with space"
cmake -S "$source_dir" -B "$build" -G Ninja -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$e2e_work/configure.log" ||
  fail "configure: $(tail -5 "$e2e_work/configure.log")"
cmake --build "$build" >"$e2e_work/build.log" || fail "build: $(tail -5 "$e2e_work/build.log")"
cmake --install "$build" --prefix "$prefix" >"$e2e_work/install.log"
rm -rf "$build"

modules=$(cd "$prefix" && find . -name 'varhist-window.so')
[[ $modules == ./lib/*varhist/varhist-window.so ]] || fail "window module installed as '$modules'"
for file in bin/reachtree bin/varhist share/doc/varhist/README.md share/man/man1/varhist.1 \
  share/man/man1/reachtree.1; do
  [[ -f "$prefix/$file" ]] || fail "$file not installed"
done

cmp <("$prefix/bin/reachtree") <("$built_reachtree") || fail "installed report differs"

mkdir "$e2e_work/charts"
VARHIST_DEVICE=image VARHIST_IMAGE_DIR="$e2e_work/charts" "$prefix/bin/varhist" </dev/null
for chart in 1 2 3 4; do
  [[ $(head -c 8 "$e2e_work/charts/chart-$chart.png" | od -An -tx1 | tr -d ' ') == \
     89504e470d0a1a0a ]] || fail "chart-$chart.png is not a PNG"
done

# The window from the installed module, then without it.
start_xvfb
"$prefix/bin/varhist" >"$e2e_work/out" 2>"$e2e_work/err" </dev/null &
varhist_pid=$!
e2e_pids+=("$varhist_pid")
watch_program "ended $varhist_pid" "cat -A $e2e_work/err"
window=$(wait_for 30 xdotool search --onlyvisible --name '^varhist$')
xdotool key --window "$window" ctrl+c 2>/dev/null || true
await_exit "$varhist_pid" 30
[[ $exit_code == 255 && ! -s "$e2e_work/err" ]] ||
  fail "installed window: exit code $exit_code, $(cat -A "$e2e_work/err")"

rm "$prefix/${modules#./}"
code=0
VARHIST_DEVICE=window "$prefix/bin/varhist" </dev/null >"$e2e_work/out" 2>"$e2e_work/err" || code=$?
[[ $code == 1 ]] || fail "without the module: exit code $code, wanted 1"
grep -q "^varhist: the window device cannot be loaded: $prefix/${modules#./}: cannot open" \
  "$e2e_work/err" || fail "without the module: $(cat -A "$e2e_work/err")"
echo "install: all passed"
