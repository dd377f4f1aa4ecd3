#!/usr/bin/env bash
# Whole-process times of tolvane-cli beside the ABC programs pipers use (abc2midi from the abcmidi
# package, abcm2ps), on the same music: our march examples/the_heather_road.tvs, transcribed in
# bench/the_heather_road.abc, and a 40-tune book of it (bench/make_books.py). Prints each time and
# the ratio to its goal. Needs hyperfine; a peer that is not installed is left out.
#
# usage: bench/batch_peers.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cli="$build/bin/tolvane-cli"
tune="$root/examples/the_heather_road.tvs"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

command -v hyperfine > /dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
[ -x "$cli" ] || { echo "$cli is not built" >&2; exit 1; }
python3 "$root/bench/make_books.py" "$work/books"
mkdir -p "$work/peer"

# Mean wall time in milliseconds of one command (run in $work).
mean_ms() {
    (cd "$work" && hyperfine -N --warmup 5 --min-runs 30 --export-json "$work/t.json" "$1" > /dev/null 2>&1)
    python3 -c "import json,sys; print('%.1f' % (json.load(open(sys.argv[1]))['results'][0]['mean'] * 1000))" "$work/t.json"
}

row() {  # label, ours, peer (or -), goal text, allowed ratio (or limit in ms when the peer is -)
    local label="$1" ours="$2" peer="$3" goal="$4" limit="$5"
    if [ "$peer" = "-" ]; then
        printf '%-28s %8s ms %10s   %-22s %s\n' "$label" "$ours" "" "$goal" \
            "$(python3 -c "import sys; o,l=map(float,sys.argv[1:]); print('met' if o<=l else 'NOT met')" "$ours" "$limit")"
    else
        printf '%-28s %8s ms %7s ms   %-22s ratio %s\n' "$label" "$ours" "$peer" "$goal" \
            "$(python3 -c "import sys; o,p,l=map(float,sys.argv[1:]); r=o/p; print('%.2f (%s)' % (r, 'met' if r<=l else 'NOT met'))" "$ours" "$peer" "$limit")"
    fi
}

have_abc2midi=0
have_abcm2ps=0
command -v abc2midi > /dev/null && have_abc2midi=1
command -v abcm2ps > /dev/null && have_abcm2ps=1

book_ours=$(mean_ms "$cli midi books/book.tvs book.mid")
tune_ours=$(mean_ms "$cli midi $tune tune.mid")
svg_ours=$(mean_ms "$cli image $tune tune.svg")
png_ours=$(mean_ms "$cli image $tune tune.png")
pdf_ours=$(mean_ms "$cli image $tune tune.pdf")

printf '%-28s %11s %10s   %-22s %s\n' "" "tolvane-cli" "peer" "goal" ""
if [ $have_abc2midi = 1 ]; then
    # The peer writes one MIDI file per tune of the book (40 files), beside the book.
    book_peer=$(mean_ms "abc2midi books/book.abc")
    tune_peer=$(mean_ms "abc2midi books/tune01.abc -o peer/tune.mid")
    row "book of 40 tunes to MIDI" "$book_ours" "$book_peer" "no slower than abc2midi" 1.0
    row "one tune to MIDI" "$tune_ours" "$tune_peer" "within 2x abc2midi" 2.0
else
    echo "abc2midi is not installed (Debian package abcmidi): MIDI ratios left out"
fi
if [ $have_abcm2ps = 1 ]; then
    svg_peer=$(mean_ms "abcm2ps -q -g books/tune01.abc -O peer/tune.svg")
    row "one tune to SVG" "$svg_ours" "$svg_peer" "within 1.5x abcm2ps -g" 1.5
else
    echo "abcm2ps is not installed: the SVG ratio is left out"
fi
row "one tune to PNG" "$png_ours" "-" "under 30 ms" 30
row "one tune to PDF" "$pdf_ours" "-" "under 30 ms" 30
