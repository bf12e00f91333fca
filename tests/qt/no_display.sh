#!/bin/bash
# The game started where no display can be reached: one sentence on stderr,
# exit code 1, no abort and no core file. Arguments change nothing.
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
ulimit -c unlimited 2>/dev/null

failures=0
check() {  # name, display value ("" = unset), extra args...
    local name=$1 display=$2
    shift 2
    local -a envs=(-u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u DISPLAY)
    [ -n "$display" ] && envs+=("DISPLAY=$display")
    env "${envs[@]}" SDL_AUDIODRIVER=dummy timeout 30 "$bin" "$@" >out.txt 2>err.txt
    local rc=$? lines
    lines=$(wc -l <err.txt)
    if [ "$rc" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qi 'display' err.txt || [ -s out.txt ] ||
        compgen -G 'core*' >/dev/null; then
        echo "FAIL $name: exit $rc, $lines stderr lines:"; cat err.txt
        failures=$((failures + 1))
    else
        echo "ok   $name: exit $rc: $(cat err.txt)"
    fi
}

check "DISPLAY unset" ""
check "DISPLAY names no server" ":4711"
check "arguments are not read" "" -platform offscreen --help

if [ "$failures" -eq 0 ]; then echo "3 passed, 0 failed"; else echo "$((3 - failures)) passed, $failures failed"; fi
[ "$failures" -eq 0 ]
