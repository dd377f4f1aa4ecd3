#!/usr/bin/env bash
# scripts/setup on a machine that has every package must not touch the package system; and with one
# package reported missing it must ask apt-get for exactly that one.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/shims"
for tool in apt-get sudo; do
    cat >"$work/shims/$tool" <<SHIM
#!/bin/sh
echo "$tool \$*" >>"$work/calls"
exit 0
SHIM
    chmod +x "$work/shims/$tool"
done

# Twice, as scripts/run and scripts/test each run it.
for run in 1 2; do
    PATH="$work/shims:$PATH" "$source_dir/scripts/setup" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
    if [ -e "$work/calls" ]; then
        echo "run $run reached for the package system although everything is installed:"
        cat "$work/calls" "$work/out"
        exit 1
    fi
done

# A dpkg-query that knows every package but sox: only sox is asked for.
cat >"$work/shims/dpkg-query" <<'SHIM'
#!/bin/sh
for last; do :; done
[ "$last" = sox ] && exit 1
printf 'install ok installed'
SHIM
chmod +x "$work/shims/dpkg-query"
PATH="$work/shims:$PATH" "$source_dir/scripts/setup" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
grep -q -- "apt-get install -y --no-install-recommends sox\$" "$work/calls" || {
    echo "a missing package was not installed:"
    cat "$work/calls" "$work/out"
    exit 1
}
echo "setup stays offline when everything is installed"
