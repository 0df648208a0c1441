#!/usr/bin/env bash
# reachtree needs nothing of the C++ library or libgcc at run time, so that the linker,
# which links what is needed only, leaves the C library alone among its libraries.
set -euo pipefail
program=$1
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | tr '\n' ' ')
[[ $needed == "libc.so.6 " ]] || { echo "FAIL: reachtree needs: $needed" >&2; exit 1; }
echo "linked libraries: passed"
