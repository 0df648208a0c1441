#!/usr/bin/env bash
# The programs alone, configured without tests and benchmarks, installed into a prefix and
# run from there with the build folder gone.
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
echo "install: all passed"
