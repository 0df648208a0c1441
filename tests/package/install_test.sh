#!/usr/bin/env bash
# The programs alone, configured without tests and benchmarks, installed into a prefix and
# run from there with the build folder gone; then built without the devices.
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/../support/common.sh"
source "$(dirname "$0")/installed_checks.sh"

build="$e2e_work/build" prefix="$e2e_work/prefix with space"
cmake -S "$source_dir" -B "$build" -G Ninja -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$e2e_work/configure.log" ||
  fail "configure: $(tail -5 "$e2e_work/configure.log")"
cmake --build "$build" >"$e2e_work/build.log" || fail "build: $(tail -5 "$e2e_work/build.log")"
cmake --install "$build" --prefix "$prefix" >"$e2e_work/install.log"
rm -rf "$build"
check_installed "$prefix"

# Built without the devices: each module's path said with the packages that would build it.
cmake -S "$source_dir" -B "$build" -G Ninja -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
  -DVARHIST_WINDOW=OFF -DVARHIST_TERMINAL=OFF >"$e2e_work/configure.log" ||
  fail "configure without the devices: $(tail -5 "$e2e_work/configure.log")"
cmake --build "$build" >"$e2e_work/build.log" ||
  fail "build without the devices: $(tail -5 "$e2e_work/build.log")"
prefix="$e2e_work/prefix without devices"
cmake --install "$build" --prefix "$prefix" >"$e2e_work/install.log"
[[ -z $(find "$prefix" -name '*.so') ]] || fail "modules installed: $(find "$prefix" -name '*.so')"
check_module_missing "$prefix" "$prefix/lib/varhist" window \
  "this build has none: build again with libsdl2-dev libx11-dev libxau-dev libwayland-dev installed"
check_module_missing "$prefix" "$prefix/lib/varhist" terminal \
  "this build has none: build again with libchafa-dev libncurses-dev installed"
echo "install: all passed"
