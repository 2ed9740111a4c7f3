#!/usr/bin/env bash
# The files installed beside the game pass their own validators without a single remark:
# the manual page under mandoc and groff, the desktop entry and the AppStream metainfo.
set -euo pipefail
dist="$(cd "$(dirname "$0")/../../dist" && pwd)"
failed=0

# check silent|status WHAT COMMAND...: a failed status fails, and for a silent validator so
# does any output (mandoc, groff and desktop-file-validate exit 0 after mere warnings).
check() {
    local mode=$1 what=$2
    shift 2
    local output status=0
    output=$("$@" 2>&1) || status=$?
    if [[ $status -ne 0 || ( $mode == silent && -n "$output" ) ]]; then
        echo "FAIL $what (status $status):"
        printf '%s\n' "$output"
        failed=1
    else
        echo "ok   $what"
    fi
}

check silent "mandoc -T lint tavlik.6" mandoc -T lint "$dist/tavlik.6"
check silent "groff -ww -man -z tavlik.6" groff -ww -man -z "$dist/tavlik.6"
check silent "desktop-file-validate" desktop-file-validate "$dist/org.tavlik.Tavlik.desktop"
# appstreamcli prints a summary even on success; --strict fails on anything but pedantic hints.
check status "appstreamcli validate" \
    appstreamcli validate --no-net --strict "$dist/org.tavlik.Tavlik.metainfo.xml"
exit "$failed"
