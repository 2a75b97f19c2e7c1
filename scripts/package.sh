#!/usr/bin/env bash
# Sets up the machine, builds Tamervila and makes its Debian package with CPack:
# build/paquet/tamervila_<version>_<arch>.deb, whose path it prints.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
# Only what the package installs is built (not the tests and benchmarks); CPack then
# builds nothing more (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY, CMakeLists.txt).
bash "$here/scripts/build.sh" paquet_contenu
sortie="$here/build/paquet"
mkdir -p "$sortie"
rm -f "$sortie"/*.deb
cpack --config "$here/build/CPackConfig.cmake" -G DEB -B "$sortie" >"$sortie/cpack.log" 2>&1 ||
  { cat "$sortie/cpack.log" >&2; exit 1; }
ls "$sortie"/*.deb
