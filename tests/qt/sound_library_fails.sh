#!/bin/bash
# A sound library that cannot be loaded, with no reason given by the loader:
# the game says once that it plays without sound, and plays on.
set -u
bin=$1
shim=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
LD_PRELOAD=$shim QT_QPA_PLATFORM=offscreen timeout 4 "$bin" >out.txt 2>err.txt
status=$?
cat err.txt
passed=0
failed=0
check() {
    if eval "$2"; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1"; failed=$((failed + 1)); fi
}
check "the game is still running when stopped (status $status)" '[ "$status" -eq 124 ]'
check "it says once that it plays without sound" '[ "$(grep -c "without sound" err.txt)" -eq 1 ]'
check "it says the library could not be loaded" 'grep -q "sound library could not be loaded" err.txt'
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
