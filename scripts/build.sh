#!/usr/bin/env bash
# Configures and builds Tamervila into ./build (Release with assertions kept):
# everything, or only the targets named (bash scripts/build.sh tamervila ...).
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL when it is set, else one per processor.
# As the checkout's owner (scripts/compte.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/compte.sh"
tv_au_proprietaire build -- "$@"
cd "$here"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
jobs=()
[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] || jobs=(-j "$(nproc)")
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build build "${jobs[@]}" "${targets[@]}"
