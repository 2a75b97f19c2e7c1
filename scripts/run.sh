#!/usr/bin/env bash
# Sets up the machine, builds Tamervila, prepares a program folder and starts the program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
prog="${TAMERVILA_DIR:-$here/build/programme}"
cmake --install "$here/build" --prefix "$prog" >/dev/null
# The workgroup file and its master code are made once per program folder: the
# code is asked on the terminal, or made up and shown once when there is none.
if ! find "$prog" -maxdepth 1 -iname system.mdw | grep -q .; then
  "$prog/outils/tv_make_workgroup" "$prog"
fi
exec "$prog/tamervila" "$@"
