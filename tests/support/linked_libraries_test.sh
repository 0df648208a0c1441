#!/usr/bin/env bash
# A program needs exactly the given libraries at run time, as the linker recorded them (it
# links what is needed only): none of the C++ library, libgcc_s or libm where its own code
# needs none of them. Usage: linked_libraries_test.sh PROGRAM LIBRARY...
set -euo pipefail
program=$1
shift
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort | tr '\n' ' ')
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
[[ $needed == "$expected" ]] || {
  echo "FAIL: $(basename "$program") needs: $needed; expected: $expected" >&2
  exit 1
}
echo "linked libraries of $(basename "$program"): passed"
