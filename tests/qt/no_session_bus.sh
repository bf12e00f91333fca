#!/bin/bash
# The game on a real X server without a session bus leaves nothing behind: no
# bus daemon launched for it (D-Bus would autolaunch one through X, write
# ~/.dbus and keep it running after the game), no sound server. Once with the
# machine's own audio, once with a sound server that accepts and never answers,
# which must not hold up the window either.
set -u
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/xsession.sh"
trap stop_x EXIT

passed=0
failed=0
expect() {  # description, command...
    local what=$1
    shift
    if "$@"; then
        echo "ok   $what"
        passed=$((passed + 1))
    else
        echo "FAIL $what"
        failed=$((failed + 1))
    fi
}

# The processes of this user that carry the run's mark in their environment:
# the game and whatever it started, however far they have wandered off. (All of
# the user's processes would also count other work going on on the machine.)
marked() {
    local p n=0
    for p in /proc/[0-9]*; do
        [ -O "$p" ] && [ -r "$p/environ" ] || continue
        { tr "\0" "\n" <"$p/environ" | grep -qx "RV_RUN_MARK=$1"; } 2>/dev/null && n=$((n + 1))
    done
    echo "$n"
}

start_window() { [ -n "$(window_named rocco-velvet)" ]; }

run_case() {  # name, extra environment...
    local name=$1
    shift
    local dir="$XS_TMP/$name" mark="rv-nobus-$$-$name"
    mkdir -p "$dir/home" "$dir/runtime" && chmod 700 "$dir/runtime"
    expect "$name: nothing of the run's before it starts" [ "$(marked "$mark")" -eq 0 ]
    (cd "$dir" && exec env -u DBUS_SESSION_BUS_ADDRESS -u SDL_AUDIODRIVER -u AT_SPI_BUS_ADDRESS \
        HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" RV_RUN_MARK="$mark" QT_QPA_PLATFORM=xcb "$@" \
        "$bin" >"$dir/out.txt" 2>"$dir/err.txt") &
    local game=$! t0=$SECONDS
    XS_PIDS+=("$game")
    expect "$name: the start window shows within 3 s" wait_until 3 start_window
    # Long enough for the sound device to open or be given up, and for the
    # accessibility bridge to look for its bus.
    sleep 2.5
    expect "$name: the game runs" kill -0 "$game"
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    sleep 0.5
    local left
    left=$(marked "$mark")
    expect "$name: no process of the run is left behind ($left found)" [ "$left" -eq 0 ]
    expect "$name: no bus was set up in the home directory" [ ! -e "$dir/home/.dbus" ]
    # Only the game's own words on stderr: the audio libraries are kept quiet.
    expect "$name: stderr holds only the game's own lines" \
        bash -c '! grep -qv "^rocco-velvet: " "$1"' _ "$dir/err.txt"
    [ $((SECONDS - t0)) -lt 15 ] || echo "note: $name took $((SECONDS - t0)) s"
}

start_x || exit 1

run_case machine-audio
# A home directory nobody can write to, not even root (the audio libraries
# and D-Bus would otherwise spend seconds trying).
run_case unwritable-home HOME=/proc/rv-no-home

# A sound server that takes the connection and never says a word.
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
time.sleep(120)' "$XS_TMP/silent.sock" &
XS_PIDS+=($!)
wait_until 5 test -S "$XS_TMP/silent.sock"
run_case silent-server SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$XS_TMP/silent.sock"
expect "silent-server: the game says once that it plays without sound" \
    [ "$(grep -c 'without sound' "$XS_TMP/silent-server/err.txt")" -eq 1 ]

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
