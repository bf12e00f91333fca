#!/bin/bash
# Reads the game through the accessibility bus, as a screen reader would, on a
# real X server with its own session bus.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
trap stop_x EXIT

start_x || exit 1
eval "$(dbus-launch --sh-syntax)"
XS_PIDS+=("$DBUS_SESSION_BUS_PID")
export DBUS_SESSION_BUS_ADDRESS
cd "$XS_TMP" || exit 1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy "$bin" >"$XS_TMP/game.out" 2>"$XS_TMP/game.err" &
XS_PIDS+=($!)
# Debian's Python, which has the AT-SPI bindings.
/usr/bin/python3 "$here/accessibility.py"
rc=$?
# The bus launcher and registry run as children of the session bus; they end with it.
exit $rc
