#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the layout a Linux desktop expects, then runs the
# installed tolvane-cli on an installed example: it must find its fonts and dictionary in ../share/tolvane.
#   tests/scripts/install_test.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

share="$prefix/share/tolvane"
for file in bin/tolvane bin/tolvane-cli share/applications/tolvane.desktop share/mime/packages/tolvane.xml \
    share/man/man1/tolvane.1 share/man/man1/tolvane-cli.1 share/tolvane/TLV32.INI share/tolvane/LICENSE \
    share/tolvane/TLV-fonts-OFL.txt share/tolvane/notation.md share/tolvane/notation/melody_notes.png \
    share/tolvane/examples/the_heather_road.tvs; do
    [ -s "$prefix/$file" ] || fail "missing $file"
done
for n in 1 2 3 4 5 6 7 8; do
    [ -s "$share/TLV$n.ttf" ] || fail "missing the music font TLV$n.ttf"
done
for size in 16 22 24 32 48 64 128 256; do
    for icon in apps/tolvane.png mimetypes/text-x-tolvane-score.png; do
        file="$prefix/share/icons/hicolor/${size}x${size}/$icon"
        [ -s "$file" ] || fail "missing $file"
    done
done
# Nothing of the data is left beside the programs: they must find it from their own location.
[ ! -e "$prefix/bin/TLV32.INI" ] || fail "the settings file was installed into bin"

desktop-file-validate "$prefix/share/applications/tolvane.desktop" || fail "the desktop entry does not validate"
update-mime-database "$prefix/share/mime" 2>"$work/mime.log" || { cat "$work/mime.log"; fail "the MIME type does not build"; }
grep -q '^text/x-tolvane-score:\*\.tvs$' "$prefix/share/mime/globs" || fail "*.tvs is not text/x-tolvane-score"
for page in tolvane tolvane-cli; do
    warnings="$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/$page.1" 2>&1)"
    [ -z "$warnings" ] || fail "the man page $page.1 warns: $warnings"
done

"$prefix/bin/tolvane" --version | grep -q '^tolvane ' || fail "the installed tolvane does not answer --version"
for example in "$share"/examples/*.tvs; do
    out="$work/$(basename "$example" .tvs).png"
    # An empty HOME and config folder: nothing of this user's settings may help.
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$prefix/bin/tolvane-cli" image "$example" "$out" \
        2>"$work/err" || { cat "$work/err"; fail "the installed tolvane-cli could not engrave $example"; }
    [ ! -s "$work/err" ] || { cat "$work/err"; fail "the installed tolvane-cli complained about $example"; }
    [ "$(head -c 4 "$out" | od -An -c | tr -d ' ')" = '211PNG' ] || fail "$out is not a PNG picture"
done
echo "installed into a prefix: programs, data, desktop entry, MIME type, icons and man pages; the installed" \
    "tolvane-cli engraved $(ls "$share"/examples/*.tvs | wc -l) examples"
