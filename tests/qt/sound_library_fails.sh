#!/bin/bash
# Sound libraries that cannot be loaded, with no reason given by the loader:
# without ALSA's library the game plays through SDL; without SDL's and no ALSA
# device, or without either, it says once that it plays without sound, and
# plays on. ALSA's default device is our own test device (or none), from a
# configuration of our own.
set -u
bin=$1
shim=$2
device=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
: >none.conf
printf 'pcm.!default { type rvtest; file "%s/mix.raw" }\npcm_type.rvtest { lib "%s" }\n' "$dir" "$device" >device.conf
passed=0
failed=0
check() {
    if eval "$2"; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1"; failed=$((failed + 1)); fi
}
# Runs the game for a few seconds with the given libraries refused and ALSA
# configuration; leaves its status in $status and its stderr in err.txt.
run() {
    rm -f mix.raw
    env -u SDL_AUDIODRIVER RV_REFUSE_LIBRARIES="$1" ALSA_CONFIG_PATH="$dir/$2" LD_PRELOAD="$shim" \
        QT_QPA_PLATFORM=offscreen timeout 4 "$bin" >out.txt 2>err.txt
    status=$?
    echo "--- refused: $1; ALSA: $2"
    cat err.txt
}

run "SDL2" none.conf
check "without SDL and an ALSA device: still running when stopped (status $status)" '[ "$status" -eq 124 ]'
check "it says once that it plays without sound" '[ "$(grep -c "without sound" err.txt)" -eq 1 ]'
check "it says the sound library could not be loaded" 'grep -q "sound library could not be loaded: no reason given" err.txt'

run "libasound.so" device.conf
check "without ALSA's library: still running when stopped (status $status)" '[ "$status" -eq 124 ]'
check "it plays through SDL, which opens the same device" '[ "$(grep -c "without sound" err.txt)" -eq 0 ] && [ -s mix.raw ]'

run "SDL2 libasound.so" device.conf
check "without either library: still running when stopped (status $status)" '[ "$status" -eq 124 ]'
check "it says once that it plays without sound" '[ "$(grep -c "without sound" err.txt)" -eq 1 ]'
check "it names both libraries" 'grep -q "ALSA.s library could not be loaded: no reason given" err.txt && grep -q "sound library could not be loaded: no reason given" err.txt'
check "the device heard nothing" '[ ! -s mix.raw ]'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
