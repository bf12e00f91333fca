#!/usr/bin/env bash
# Runs real_window_test.py on its own virtual display with a small window manager.
set -euo pipefail
game=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
# The game goes to this X server whatever platform the caller's shell names.
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  openbox >/dev/null 2>&1 &
  sleep 1
  python3 "$0" "$1" "$2"' "$here/real_window_test.py" "$game" "$work"
