#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test, as the checkout's owner
# (scripts/compte.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/compte.sh"
tv_au_proprietaire --paquets build -- "$@"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
export TAMERVILA_INVARIANTS_STRICTS=1
ctest --output-on-failure -j "$(nproc)"
