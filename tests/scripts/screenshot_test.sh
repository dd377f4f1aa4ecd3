#!/usr/bin/env bash
# The README's screenshot is what scripts/screenshot takes today. A few pixels may differ (a blinking
# caret, a device name); a stale picture (an empty device list, grey buttons, another layout) differs
# in far more.
#   tests/scripts/screenshot_test.sh [BUILD_DIR]
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
scripts/screenshot "$build" "$work/screenshot.png" >/dev/null
/usr/bin/python3 tests/scripts/compare_pictures.py 0.01 docs/screenshot.png "$work/screenshot.png" ||
    { echo "docs/screenshot.png is stale: run scripts/screenshot"; exit 1; }
echo "docs/screenshot.png is current"
