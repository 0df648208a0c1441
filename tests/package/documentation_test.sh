#!/usr/bin/env bash
# The README and the pages of docs/ in the source tree: every relative link names a file
# there.
set -euo pipefail
source "$(dirname "$0")/../support/common.sh"
source "$(dirname "$0")/installed_checks.sh"
check_documentation "$1"
echo "documentation: all passed"
