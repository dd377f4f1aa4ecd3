#!/usr/bin/env bash
# Runs a command, sends it Ctrl-C (SIGINT) once it has printed its first line, and exits with its status:
# a fixed delay would race a start-up slowed by a busy machine.
#   interrupt_when_started.sh COMMAND [ARGUMENTS ...]
out="$(mktemp)"
"$@" >"$out" &
pid=$!
for _ in $(seq 1 400); do
    [ -s "$out" ] && break
    sleep 0.05
done
kill -INT "$pid" 2>/dev/null
wait "$pid"
status=$?
cat "$out"
rm -f "$out"
exit $status
