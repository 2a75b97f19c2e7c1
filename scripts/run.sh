#!/usr/bin/env bash
# Sets up the machine, builds what Tamervila installs (the program, its tools, its
# templates: the target paquet_contenu, not the tests and benchmarks, which
# scripts/test.sh builds), installs it into build/installe and starts it on the program
# folder build/programme (or $TAMERVILA_DIR), as the checkout's owner (scripts/compte.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/compte.sh"
tv_au_proprietaire --paquets build -- "$@"
prog="${TAMERVILA_DIR:-$here/build/programme}"
tv_dossier_programme_au_proprietaire "$prog"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" paquet_contenu
installe="$here/build/installe"
cmake --install "$here/build" --prefix "$installe" >/dev/null
# A new program folder is made at its first start from the installed files; its
# master code is made up and shown once, in a window.
exec "$installe/bin/tamervila" --dossier "$prog" "$@"
