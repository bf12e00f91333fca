#!/usr/bin/env bash
# Builds the game for the browser into OUT/site (default build-web/site): the
# desktop build in HOST (default build) renders the pictures and sounds, then
# Emscripten compiles the same game logic behind the web backend.
#
#   tools/web/build.sh [HOST [OUT]]
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
host="$(realpath -m "${1:-build}")"
out="$(realpath -m "${2:-build-web}")"

# Debian's emcc finds its JavaScript modules through NODE_PATH when the node
# on PATH is not Debian's own.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
command -v emcmake >/dev/null || { echo "build.sh: emcmake not found: run tools/install-deps.sh (emscripten)" >&2; exit 1; }
# Emscripten keeps its compiled system libraries in a cache that Debian puts
# under /usr/share; a user who cannot write there works on a copy of it.
if [ -z "${EM_CACHE:-}" ]; then
  cache="$(em-config CACHE 2>/dev/null || true)"
  if [ -n "$cache" ] && [ ! -w "$cache" ]; then
    mkdir -p "$out"
    [ -d "$out/emcache" ] || cp -r "$cache" "$out/emcache"
    export EM_CACHE="$out/emcache"
  fi
fi

# The desktop build's own run of this script has made the assets already.
if [ -z "${RV_WEB_ASSETS_READY:-}" ]; then
  if [ ! -f "$host/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$host" -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$host" --target rv_assets rv_tables_json -j2
fi

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$out/CMakeCache.txt" ]; then
  emcmake cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=MinSizeRel -DRV_HOST_BUILD="$host" "${launcher[@]}" >/dev/null
fi
if [ -n "${RV_WEB_ASSETS_READY:-}" ]; then
  # Inside the desktop build's own make, whose job slots this command cannot share.
  MAKEFLAGS= MFLAGS= cmake --build "$out"
else
  cmake --build "$out" -j2
fi
echo "build.sh: the site is in $out/site"
