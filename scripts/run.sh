#!/usr/bin/env bash
# Sets up the machine and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
echo "The application itself is not built yet: only the engine and platform libraries and their" >&2
echo "tests exist so far. Run scripts/test.sh to build and test them." >&2
exit 1
