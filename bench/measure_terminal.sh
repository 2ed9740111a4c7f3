#!/usr/bin/env bash
# Plays the game untouched in an 80 x 25 pseudo-terminal for a while, then presses Escape, and
# reports the CPU time it used and the bytes it sent to the terminal.
#   bench/measure_terminal.sh [binary] [seconds] [switches]
# e.g. bench/measure_terminal.sh build/release/tavlik 10 /D100
set -euo pipefail

binary=$(realpath "${1:-build/release/tavlik}")
seconds=${2:-10}
switches=${3:-/D100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# `script` gives the game a terminal of its own and logs everything the game writes to it;
# `times` reports the CPU time of the shell's children, that is, of the game.
( trap '' PIPE; sleep "$seconds"; printf '\033' 2>/dev/null || true; sleep 1 ) |
    script --quiet --return --log-out "$work/output" --command \
        "bash -c 'stty rows 25 cols 80; \"$binary\" $switches; times > \"$work/times\"'" \
        >/dev/null 2>&1

# Second line of `times`: the children's user and system time, as 0m1.234s 0m0.567s.
read -r user system < <(sed -n 2p "$work/times")
to_seconds() { awk -v t="$1" 'BEGIN { split(t, p, "m"); sub("s", "", p[2]); print p[1] * 60 + p[2] }'; }
cpu=$(awk -v u="$(to_seconds "$user")" -v s="$(to_seconds "$system")" 'BEGIN { print u + s }')
# The log has a line of its own before and after the session, and a line end before the last.
header=$(head -n 1 "$work/output" | wc -c)
footer=$(tail -n 1 "$work/output" | wc -c)
bytes=$(( $(stat -c %s "$work/output") - header - footer - 1 ))

awk -v cpu="$cpu" -v bytes="$bytes" -v wall="$seconds" -v sw="$switches" 'BEGIN {
    printf "switches %s, %d s untouched in 80x25\n", sw, wall
    printf "cpu        %.3f s  (%.2f %% of one core)\n", cpu, 100 * cpu / wall
    printf "terminal   %d bytes  (%.0f bytes/s)\n", bytes, bytes / wall
}'
