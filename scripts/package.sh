#!/usr/bin/env bash
# Sets up the machine, builds Tamervila as a Debian package is built (with the flags
# dpkg-buildflags gives, hardening included: -DTV_DRAPEAUX_DEBIAN=ON) into ./build-paquet,
# makes its package with CPack and checks it with lintian:
# build-paquet/paquet/tamervila_<version>_<arch>.deb, whose path it prints.
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL when it is set, else one per processor.
# As the checkout's owner (scripts/compte.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/compte.sh"
tv_au_proprietaire --paquets build-paquet -- "$@"
cd "$here"
bash "$here/scripts/setup.sh"
cmake -S . -B build-paquet -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_DRAPEAUX_DEBIAN=ON >/dev/null
jobs=()
[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] || jobs=(-j "$(nproc)")
# Only what the package installs is built (not the tests and benchmarks); CPack then
# builds nothing more (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY, CMakeLists.txt).
cmake --build build-paquet "${jobs[@]}" --target paquet_contenu
sortie="$here/build-paquet/paquet"
mkdir -p "$sortie"
rm -f "$sortie"/*.deb
cpack --config "$here/build-paquet/CPackConfig.cmake" -G DEB -B "$sortie" >"$sortie/cpack.log" 2>&1 ||
  { cat "$sortie/cpack.log" >&2; exit 1; }
deb=$(ls "$sortie"/*.deb)
bash "$here/scripts/lintian-paquet.sh" "$deb" --durci >&2
echo "$deb"
