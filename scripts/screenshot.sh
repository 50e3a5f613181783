#!/usr/bin/env bash
# Takes the README's picture of the program: the stitch journey on a virtual screen draws and fills
# two outlines, and its last picture of the main frame becomes docs/screenshot.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ZUVO_JOURNEY_KEEP=1 bash "$root/scripts/journeys.sh" stitch
cp "$root/build-pe/journey/journeys/stitch/stitched.png" "$root/docs/screenshot.png"
echo "docs/screenshot.png taken"
