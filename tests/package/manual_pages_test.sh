#!/usr/bin/env bash
# The manual pages render without a warning.
set -euo pipefail
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man -K utf8 "$page" 2>&1)
  [[ -z $warnings ]] || { echo "FAIL: $page: $warnings" >&2; exit 1; }
done
echo "manual pages: all passed"
