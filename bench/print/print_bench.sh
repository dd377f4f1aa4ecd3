#!/usr/bin/env bash
# The whole process of printing to PDF, measured beside a common peer path for the same music (an ABC
# engraver to PostScript, then ps2pdf): the four-part march, and a book of 40 tunes made from it.
# Needs a release build in build/ and the tools bench/print/setup installs.
#   bench/print/print_bench.sh [RUNS]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cli=${TLV_CLI:-$root/build/bin/tolvane-cli}
runs=${1:-30}
for tool in hyperfine abcm2ps ps2pdf python3; do
    command -v "$tool" >/dev/null || { echo "print_bench: $tool is missing (bench/print/setup installs it)" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "print_bench: build tolvane-cli first ($cli)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/the_heather_road.tvs" "$work/march.tvs"
cp "$root/bench/the_heather_road.abc" "$work/march.abc"

# The book: the march 40 times over, each copy a tune of its own with a numbered title. Every tune
# after the first carries the header line that starts a tune.
python3 - "$work" <<'PY'
import re, sys
work = sys.argv[1]
tvs = open(f"{work}/march.tvs", "rb").read()
start = tvs.index(b'"The Heather Road"')
head, tune = tvs[:start], tvs[start:]
book = head
for n in range(1, 41):
    if n > 1:
        book += b"Tolvane:1.0\r\n"
    book += tune.replace(b'"The Heather Road"', b'"The Heather Road %d"' % n, 1)
open(f"{work}/book.tvs", "wb").write(book)
abc = open(f"{work}/march.abc").read()
body = abc[abc.index("X:1"):]
copies = [re.sub(r"^T:.*$", f"T:The Heather Road {n}", body.replace("X:1", f"X:{n}", 1), count=1, flags=re.M)
          for n in range(1, 41)]
open(f"{work}/book.abc", "w").write("%abc-2.1\n" + "\n".join(copies))
PY

cd "$work"
for name in march book; do
    hyperfine --style basic --warmup 3 --runs "$runs" --export-json "$name.json" \
        -n "tolvane-cli print $name" "'$cli' print $name.tvs ours-$name.pdf --paper A4" \
        -n "ABC engraver + ps2pdf $name" \
        "abcm2ps -q -O peer-$name.ps $name.abc && ps2pdf -sPAPERSIZE=a4 peer-$name.ps peer-$name.pdf" >/dev/null
    python3 - "$name.json" "$name" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
ours, peer = results[0], results[1]
ms = lambda r: r["mean"] * 1000
sd = lambda r: r["stddev"] * 1000
print(f"{sys.argv[2]:6s} ours {ms(ours):7.1f} ms ± {sd(ours):5.1f}   peer {ms(peer):7.1f} ms ± {sd(peer):5.1f}"
      f"   peer / ours = {ms(peer) / ms(ours):5.2f}")
PY
    pages_ours=$(pdfinfo "ours-$name.pdf" | awk '/^Pages:/ {print $2}')
    pages_peer=$(pdfinfo "peer-$name.pdf" | awk '/^Pages:/ {print $2}')
    echo "       pages: ours $pages_ours, peer $pages_peer"
done
