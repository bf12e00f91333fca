#!/bin/bash
# Plays the start of the game as a player would, on a real X server: waits
# through the title sequence, presses START GAME, presses TAKE, and checks the
# screen and the window sizes; then starts it again on a screen at 200 % and
# compares a heading's text with the 1x one, pixel row by pixel row.
set -u
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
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
        return 1
    fi
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

start_x || exit 1
# Started from an empty directory: the game finds its files without help.
cd "$XS_TMP" || exit 1
SDL_AUDIODRIVER=dummy "$bin" >"$XS_TMP/game.out" 2>"$XS_TMP/game.err" &
game=$!
XS_PIDS+=("$game")

start_window() { [ -n "$(window_named rocco-velvet)" ]; }
expect "the start window opens" wait_until 15 start_window || finish
read -r sx sy sw sh < <(window_geometry "$(window_named rocco-velvet)")
expect "the start window is 495 x 310 (got $sw x $sh)" test "$sw $sh" = "495 310"
root_w=1280 root_h=1024
centred() {  # x y w h [slack]: within two pixels of the screen's centre
    # A framed window is placed before the window manager has told its frame's
    # size, so it may sit lower by up to its title bar's height.
    local slack=${5:-0}
    local dx=$(($1 * 2 + $3 - root_w)) dy=$(($2 * 2 + $4 - root_h))
    [ "${dx#-}" -le 4 ] && [ "$dy" -ge -4 ] && [ "$dy" -le $((4 + 2 * slack)) ]
}
expect "the start window is centred (at $sx,$sy)" centred "$sx" "$sy" "$sw" "$sh"
expect "the start window is kept off the task bar" \
    bash -c "xprop -id $(window_named rocco-velvet) _NET_WM_WINDOW_TYPE | grep -q SPLASH"

# START GAME: 2685,3720 twips, 2055 x 495 -> client pixels 179,248, 137 x 33.
bx=$((sx + 179 + 68)) by=$((sy + 248 + 16))
button_shown() { shoot; [ "$(pixel $((sx + 183)) $((sy + 252)))" != "0,0,0" ]; }
expect "START GAME shows after the title cards" wait_until 30 button_shown || finish
xdotool mousemove "$bx" "$by" click 1

main_window() { [ -n "$(window_named "Rocco Velvet")" ]; }
expect "the main window opens" wait_until 15 main_window || finish
win=$(window_named "Rocco Velvet")
read -r mx my mw mh < <(window_geometry "$win")
sleep 1
shoot
# The menu bar lies on top; the client area is the rest, dark blue where nothing lies.
menu=0
while [ "$menu" -lt 60 ] && [ "$(pixel $((mx + 2)) $((my + menu)))" != "0,0,64" ]; do menu=$((menu + 1)); done
expect "the client area is 768 x 445 (got $mw x $((mh - menu)))" test "$mw $((mh - menu))" = "768 445"
title=$(xprop -id "$win" _NET_FRAME_EXTENTS | awk -F', ' '{print $3}')
expect "the main window is centred (at $mx,$my, title bar ${title:-?})" centred "$mx" "$my" "$mw" "$mh" "${title:-0}"
expect "the bottom right pixel is the window's dark blue" test "$(pixel $((mx + 767)) $((my + mh - 1)))" = "0,0,64"
expect "the main window cannot be maximised" \
    bash -c "! xprop -id $win _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE"
cx=$mx cy=$((my + menu))

# Verb buttons, client pixels: LOOK 77,16 80 x 33; TAKE 180,16 73 x 33.
expect "LOOK starts cyan" test "$(pixel $((cx + 80)) $((cy + 20)))" = "0,255,255"
expect "TAKE starts light grey" test "$(pixel $((cx + 183)) $((cy + 20)))" = "192,192,192"
xdotool mousemove $((cx + 216)) $((cy + 32)) click 1
sleep 1
shoot
expect "TAKE turns cyan when pressed" test "$(pixel $((cx + 183)) $((cy + 20)))" = "0,255,255"
expect "LOOK turns light grey" test "$(pixel $((cx + 80)) $((cy + 20)))" = "192,192,192"
# The yellow INFORMATION heading at 1x, to compare with the same window at 2x.
cp "$XS_TMP/shot.png" "$XS_TMP/shot1x.png"
info1x="$((cx + 68)),$((cy + 352)),97,15"  # LblInfo: 1013,5280 twips -> 68,352; its text's rows

# Info > Quick Reference Help from the keyboard: a modal dialog over the main window.
xdotool key alt+i
sleep 0.5
xdotool key Return
help_window() { [ -n "$(window_named "Quick Help")" ]; }
if expect "Alt+I, Enter opens the quick help" wait_until 10 help_window; then
    hw=$(window_named "Quick Help")
    read -r hx hy hwid hhei < <(window_geometry "$hw")
    expect "the help client area is 594 x 464 (got $hwid x $hhei)" test "$hwid $hhei" = "594 464"
    expect "the help window belongs to the main window" \
        bash -c "xprop -id $hw WM_TRANSIENT_FOR | grep -qi '$(printf '0x%x' "$win")'"
    expect "the help window is modal" bash -c "xprop -id $hw _NET_WM_STATE | grep -q MODAL"
    functions=$(xprop -id "$hw" _MOTIF_WM_HINTS | awk -F'= ' '{print $2}' | awk -F', ' '{print $2}')
    expect "the help window asks for no close, minimise or maximise box (functions $functions)" \
        test $((functions & 0x38)) -eq 0
    xdotool mousemove $((cx + 80)) $((cy + 32)) click 1  # LOOK, behind the dialog
    sleep 0.5
    shoot
    # LOOK's left end lies beside the dialog, still in view.
    expect "the main window takes no click while the help is open" \
        test "$(pixel $((cx + 80)) $((cy + 20)))" = "192,192,192"
    # RETURN TO GAME: 5160,6120 twips, 2415 x 495 -> 344,408, 161 x 33.
    xdotool mousemove $((hx + 424)) $((hy + 424)) click 1
    help_gone() { [ -z "$(window_named "Quick Help")" ]; }
    expect "RETURN TO GAME closes it" wait_until 10 help_gone
fi

expect "the game is still running" kill -0 "$game"
expect "nothing on stderr but the runtime note" \
    bash -c "! grep -v 'XDG_RUNTIME_DIR' '$XS_TMP/game.err' | grep -q ."

# The same game on a screen at 200 %: every pixel of its text a 2 x 2 square.
kill "$game"
wait "$game" 2>/dev/null
QT_SCALE_FACTOR=2 SDL_AUDIODRIVER=dummy "$bin" >"$XS_TMP/game2.out" 2>"$XS_TMP/game2.err" &
game=$!
XS_PIDS+=("$game")
expect "at 200 % the start window opens" wait_until 15 start_window || finish
read -r sx sy sw sh < <(window_geometry "$(window_named rocco-velvet)")
expect "at 200 % the start window is 990 x 620 (got $sw x $sh)" test "$sw $sh" = "990 620"
button_shown() { shoot; [ "$(pixel $((sx + 366)) $((sy + 504)))" != "0,0,0" ]; }
expect "at 200 % START GAME shows" wait_until 30 button_shown || finish
xdotool mousemove $((sx + 2 * 247)) $((sy + 2 * 264)) click 1
expect "at 200 % the main window opens" wait_until 15 main_window || finish
win=$(window_named "Rocco Velvet")
read -r mx my mw mh < <(window_geometry "$win")
sleep 1
shoot
menu=0
while [ "$menu" -lt 120 ] && [ "$(pixel $((mx + 330)) $((my + menu)))" != "0,0,64" ]; do menu=$((menu + 1)); done
expect "at 200 % the client area is 1536 x 890 (got $mw x $((mh - menu)))" test "$mw $((mh - menu))" = "1536 890"
cx=$mx cy=$((my + menu))
# A window wider than the screen may be placed partly off it; the heading
# lies far enough to the right to be in view either way.
info2x="$((cx + 136)),$((cy + 704)),194,30"
expect "at 200 % the INFORMATION heading is the 1x heading made twice as large" \
    python3 "$here/glyph_runs.py" 2 "$XS_TMP/shot1x.png" "$info1x" "$XS_TMP/shot.png" "$info2x" 255,255,0
finish
