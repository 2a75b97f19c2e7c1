#!/usr/bin/env bash
# Sets up the machine, builds Tamervila, prepares a program folder and starts the program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
prog="${TAMERVILA_DIR:-$here/build/programme}"
cmake --install "$here/build" --prefix "$prog" >/dev/null
exec "$prog/tamervila" "$@"
