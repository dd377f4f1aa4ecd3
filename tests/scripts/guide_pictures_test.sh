#!/usr/bin/env bash
# The pictures of the notation guide are what the command line engraves from their snippets today, and
# the guide shows every one of them.
#   tests/scripts/guide_pictures_test.sh BUILD_DIR
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
scripts/make_guide_pictures "$build" "$work"
pairs=()
for snippet in docs/notation/*.tvs; do
    name="$(basename "$snippet" .tvs)"
    [ -e "docs/notation/$name.png" ] || { echo "docs/notation/$name.png is missing: run scripts/make_guide_pictures"; exit 1; }
    grep -q "(notation/$name.png)" docs/notation.md || { echo "docs/notation.md does not show $name.png"; exit 1; }
    pairs+=("docs/notation/$name.png" "$work/$name.png")
done
/usr/bin/python3 tests/scripts/compare_pictures.py 0 "${pairs[@]}" ||
    { echo "the guide's pictures are stale: run scripts/make_guide_pictures"; exit 1; }
echo "$(( ${#pairs[@]} / 2 )) guide pictures are current"
