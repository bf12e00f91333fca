# Shared by the tests that run the game under a real X server: a private Xvfb
# with a small window manager, and a few helpers to look at the screen.
# Everything started here is stopped by stop_x, by its own process id.

XS_PIDS=()
XS_TMP=$(mktemp -d)

start_x() {
    # Xvfb picks a free display number itself and writes it to fd 9.
    Xvfb -displayfd 9 -screen 0 "${XS_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
        9>"$XS_TMP/display" >"$XS_TMP/xvfb.log" 2>&1 &
    XS_PIDS+=($!)
    wait_until 15 test -s "$XS_TMP/display" || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$XS_TMP/display")"
    # These tests are about X: whatever platform the caller's shell names, the
    # game and its window manager go to this server.
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    openbox --sm-disable >"$XS_TMP/openbox.log" 2>&1 &
    XS_PIDS+=($!)
    sleep 1
}

stop_x() {
    local i
    for ((i = ${#XS_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${XS_PIDS[i]}" 2>/dev/null
        wait "${XS_PIDS[i]}" 2>/dev/null
    done
    XS_PIDS=()
    rm -rf "$XS_TMP"
}

# wait_until SECONDS COMMAND...: runs COMMAND every half second until it succeeds.
wait_until() {
    local limit=$1
    shift
    local tries=$((limit * 2)) i
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.5
    done
    return 1
}

# The first visible window of the game whose title is exactly $1 (an untitled
# window carries the program's name).
window_named() {
    xdotool search --onlyvisible --classname rocco-velvet 2>/dev/null | while read -r id; do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
            break
        fi
    done
}

# Absolute x y width height of a window's inside.
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                             /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

shoot() { import -window root "$XS_TMP/shot.png"; }

# "r,g,b" of a screen pixel in the last shot.
pixel() {
    convert "$XS_TMP/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 |
        sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}
