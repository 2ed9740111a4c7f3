#!/usr/bin/env bash
# The files installed beside the game pass their own validators without a single remark:
# the manual page under mandoc and groff, the desktop entry and the AppStream metainfo; the
# Debian changelog parses, and it and the metainfo's newest release name the project's version.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
dist="$source_dir/dist"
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
# dpkg-parsechangelog prints the fields it parsed, and warnings with status 0.
check silent "dpkg-parsechangelog changelog.Debian" \
    bash -c 'dpkg-parsechangelog -l "$1" >/dev/null' - "$dist/changelog.Debian"

version=$(sed -n 's/^project(tavlik VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
changelog_version=$(dpkg-parsechangelog -l "$dist/changelog.Debian" -S Version 2>/dev/null || true)
release_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
    "$dist/org.tavlik.Tavlik.metainfo.xml" | head -n 1)
# names_version WHAT VERSION: WHAT's newest entry is the project's version.
names_version() {
    if [[ $2 == "$version" ]]; then
        echo "ok   $1 names version $version"
    else
        echo "FAIL $1 names version '$2', the project's is $version"
        failed=1
    fi
}
names_version changelog.Debian "${changelog_version%-*}"
names_version "metainfo release" "$release_version"
exit "$failed"
