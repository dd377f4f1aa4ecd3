#!/bin/sh
# Kills the desktop program N times (default 20) right after an edit and its recovery copy, and
# reports how many of the N next starts would offer the exact text back.
set -e
cd "$(dirname "$0")/.."
cmake --build --preset default --target tlv_bench_recovery >/dev/null
QT_QPA_PLATFORM=offscreen build/bin/tlv_bench_recovery "${1:-20}"
