#!/bin/bash
# The game started on displays that are there but odd: window systems without a
# screen, an X server that has stopped answering, a Wayland session without Qt's
# Wayland plugin, a screen smaller than the game's window. It either says in one
# line that there is no display, or plays where it should.
set -u
bin=$1
here=$(dirname "$0")
source "$here/xsession.sh"
trap 'stop_x; [ -n "${frozen:-}" ] && { kill -CONT "$frozen"; kill "$frozen"; wait "$frozen"; } 2>/dev/null' EXIT
cd "$XS_TMP" || exit 1
ulimit -c unlimited 2>/dev/null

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
        return 1
    fi
}

# no_display NAME SECONDS WORDS ENV...: the game ends within SECONDS with exit
# code 1 and one line on stderr that says there is no display and WORDS, with
# no abort and no core file.
no_display() {
    local name=$1 limit=$2 words=$3
    shift 3
    rm -f core* err.txt
    local t0=$SECONDS
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u DISPLAY "$@" SDL_AUDIODRIVER=dummy \
        timeout 60 "$bin" >out.txt 2>err.txt
    local rc=$? took=$((SECONDS - t0)) lines
    lines=$(wc -l <err.txt)
    if [ "$rc" -eq 1 ] && [ "$lines" -eq 1 ] && [ "$took" -le "$limit" ] && [ ! -s out.txt ] &&
        grep -q 'no display is available' err.txt && grep -q -- "$words" err.txt && ! compgen -G 'core*' >/dev/null; then
        echo "ok   $name: exit $rc after ${took}s: $(cat err.txt)"
        passed=$((passed + 1))
    else
        echo "FAIL $name: exit $rc after ${took}s, $lines stderr lines:"
        cat err.txt
        failed=$((failed + 1))
    fi
}

platforms="$(qmake6 -query QT_INSTALL_PLUGINS 2>/dev/null || echo /nonexistent)/platforms"

# Window systems that come up without a screen, or give up inside Qt.
no_display "framebuffer without a device" 10 'no screen' QT_QPA_PLATFORM=linuxfb:fb=/dev/no-such-fb
if compgen -G '/dev/dri/card*' >/dev/null; then
    echo "skip EGL without a graphics device: this machine has one"
elif [ ! -e "$platforms/libqeglfs.so" ]; then
    echo "skip EGL without a graphics device: Qt's EGL plugin is not installed here"
else
    no_display "EGL without a graphics device" 10 'gave up' QT_QPA_PLATFORM=eglfs
fi

# An X server that accepts the connection and never answers: stopped.
Xvfb -displayfd 8 -screen 0 640x480x24 -nolisten tcp 8>"$XS_TMP/frozen" >/dev/null 2>&1 &
frozen=$!
wait_until 15 test -s "$XS_TMP/frozen" || { echo "Xvfb did not start" >&2; exit 1; }
kill -STOP "$frozen"
no_display "a stopped X server" 15 'has not said a word' DISPLAY=":$(head -n 1 "$XS_TMP/frozen")"

# A Wayland session, no Wayland plugin for Qt, a working X display: Qt runs
# on X there, and so does the game.
start_x || exit 1
game_window() { [ -n "$(window_named "$1")" ]; }
if [ -n "$(find "$platforms" -name 'libqwayland*' 2>/dev/null)" ]; then
    echo "skip Wayland session without the Wayland plugin: the plugin is installed here"
else
    env -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR="$XS_TMP" \
        SDL_AUDIODRIVER=dummy "$bin" >/dev/null 2>"$XS_TMP/wl.err" &
    wl=$!
    expect "a Wayland session without Qt's Wayland plugin plays on X" wait_until 15 game_window rocco-velvet ||
        cat "$XS_TMP/wl.err"
    kill "$wl" 2>/dev/null
    wait "$wl" 2>/dev/null
fi
stop_x

# A 640 x 480 screen: the main window is wider and taller than that; its title
# bar and menu are on the screen all the same.
XS_TMP=$(mktemp -d)
cd "$XS_TMP" || exit 1
XS_SCREEN=640x480x24 start_x || exit 1
SDL_AUDIODRIVER=dummy "$bin" >/dev/null 2>"$XS_TMP/game.err" &
XS_PIDS+=($!)
expect "the start window opens on a small screen" wait_until 15 game_window rocco-velvet
read -r sx sy sw sh < <(window_geometry "$(window_named rocco-velvet)")
button_shown() { shoot; [ "$(pixel $((sx + 183)) $((sy + 252)))" != "0,0,0" ]; }
if expect "START GAME shows" wait_until 30 button_shown; then
    xdotool mousemove $((sx + 179 + 68)) $((sy + 248 + 16)) click 1
    if expect "the main window opens" wait_until 15 game_window "Rocco Velvet"; then
        sleep 1
        id=$(window_named "Rocco Velvet")
        read -r mx my mw mh < <(window_geometry "$id")
        # left, right, top, bottom of the window manager's frame
        read -r fl _ ft _ < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -E 's/.*= //; s/,//g')
        expect "the main window's left edge is on the screen (frame at x=$((mx - ${fl:-0})))" \
            test $((mx - ${fl:-0})) -ge 0
        expect "its title bar is on the screen (frame at y=$((my - ${ft:-0})))" test $((my - ${ft:-0})) -ge 0
        expect "it sits at the top-left, as near as it fits (client at $mx,$my)" test "$mx" -le 20 -a "$my" -le 40
        if [ -n "${SHOT_DIR:-}" ]; then shoot; cp "$XS_TMP/shot.png" "$SHOT_DIR/small-screen.png"; fi
    fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
