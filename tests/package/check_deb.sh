#!/usr/bin/env bash
# The Debian package: its control fields, exactly the files a player needs (no tools, tests or
# benchmarks) with the licence and the changelog, no error or warning from lintian, and a binary
# that starts from the unpacked tree and shows its help screen in a pseudo-terminal.
# Usage: check_deb.sh PACKAGE.deb, with DEBFULLNAME and DEBEMAIL as they were when the build was
# configured.
set -euo pipefail
deb=$(realpath "$1")
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

fail() {
    echo "FAIL $*"
    failed=1
}

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^project(tavlik VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ $(field Package) == tavlik ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version-1" ]] || fail "Version is '$(field Version)', the project's is $version"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)'"
# The maintainer comes from DEBEMAIL ("address" or "Name <address>") and DEBFULLNAME (the name
# before DEBEMAIL's), else it is the developers' own.
maintainer="The Tavlik developers <tavlik@tavlik.invalid>"
if [[ -n ${DEBEMAIL:-} ]]; then
    name=${DEBFULLNAME:-} address=$DEBEMAIL
    if [[ $address =~ ^(.*[^ ])\ *\<([^<>]*)\>$ ]]; then
        name=${name:-${BASH_REMATCH[1]}} address=${BASH_REMATCH[2]}
    fi
    [[ -n $name ]] && maintainer="$name <$address>"
fi
[[ $(field Maintainer) == "$maintainer" ]] ||
    fail "Maintainer is '$(field Maintainer)', not '$maintainer'"
# dpkg-shlibdeps found the libraries the binary links.
depends=", $(field Depends),"
for library in libc6 libstdc++6 libsdl2-2.0-0; do
    [[ $depends == *", $library "* || $depends == *", $library,"* ]] ||
        fail "Depends lacks $library: '$(field Depends)'"
done
[[ -n $(field Description | sed -n 2p) ]] || fail "no long description"

# The files, exactly.
dpkg-deb -x "$deb" "$scratch/root"
expected="usr/games/tavlik
usr/share/applications/org.tavlik.Tavlik.desktop
usr/share/doc/tavlik/README.md
usr/share/doc/tavlik/changelog.Debian.gz
usr/share/doc/tavlik/copyright
usr/share/icons/hicolor/scalable/apps/org.tavlik.Tavlik.svg
usr/share/lintian/overrides/tavlik
usr/share/man/man6/tavlik.6.gz
usr/share/metainfo/org.tavlik.Tavlik.metainfo.xml
usr/share/tavlik/tavlik.html"
actual=$(cd "$scratch/root" && find . -not -type d | sed 's|^\./||' | LC_ALL=C sort)
if [[ "$actual" != "$expected" ]]; then
    fail "file list differs (expected < > packed):"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
fi
[[ -x "$scratch/root/usr/games/tavlik" ]] || fail "usr/games/tavlik is not executable"
# The manual page and the changelog are packed gzipped, as Debian wants, and unchanged; the
# changelog's newest entry is this version.
for packed in man/man6/tavlik.6 doc/tavlik/changelog.Debian; do
    gzip -dc "$scratch/root/usr/share/$packed.gz" 2>/dev/null |
        cmp -s - "$source_dir/dist/${packed##*/}" ||
        fail "usr/share/$packed.gz is not dist/${packed##*/} gzipped"
done
changelog_version=$(gzip -dc "$scratch/root/usr/share/doc/tavlik/changelog.Debian.gz" |
    dpkg-parsechangelog -l - -S Version)
[[ $changelog_version == "$(field Version)" ]] ||
    fail "the changelog's newest entry is $changelog_version, the package is $(field Version)"

# lintian finds nothing to fix (its informational notes are shown, not counted).
if ! command -v lintian >/dev/null; then
    fail "lintian is missing (bash scripts/install-deps --ci)"
elif ! report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1); then
    fail "lintian:"
    printf '%s\n' "$report"
else
    grep '^[A-Z]: ' <<<"$report" || true
fi

# The unpacked game shows its help screen in a pseudo-terminal, then ends with status 0 after a
# key. script(1) gives it the terminal; a FIFO holds its input open until the help is seen.
# The line looked for has no run of blanks, which the game may skip with a cursor move.
help_line="Clear dots from each maze"
deadline_seconds=60

# Waits until the condition command succeeds or the deadline passes; fails in the latter case.
wait_for() {
    local end=$((SECONDS + deadline_seconds))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}
help_shown() { grep -qF -- "$help_line" "$scratch/typescript" 2>/dev/null; }
game_ended() { ! kill -0 "$pid" 2>/dev/null; }

if [[ -x "$scratch/root/usr/games/tavlik" ]]; then
    mkfifo "$scratch/keys"
    TERM=xterm-256color script -qfec "stty rows 24 cols 80; exec '$scratch/root/usr/games/tavlik' /?" \
        "$scratch/typescript" <"$scratch/keys" >/dev/null &
    pid=$!
    exec 3>"$scratch/keys"
    if ! wait_for help_shown; then
        fail "no help line '$help_line' within $deadline_seconds s; the terminal got:"
        cat -v "$scratch/typescript" || true
    else
        printf 'x' >&3
        wait_for game_ended || fail "the game did not end within $deadline_seconds s after a key"
    fi
    game_ended || kill "$pid"
    exec 3>&-
    status=0
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || fail "the help screen ended with status $status"
fi

((failed == 0)) && echo "ok   $(basename "$deb"): control fields, file list, lintian, help screen"
exit "$failed"
