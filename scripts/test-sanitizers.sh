#!/usr/bin/env bash
# Builds the tests under AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan (the controls' memory pool off, the standard library's checks on, no
# benchmarks) and runs them all but the package's: any fault either sees fails its
# test. Long (the suite runs several times slower): run it with nice on a shared
# machine. Arguments go to ctest (-R <pattern> for a part of the suite).
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL when it is set, else 4.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DTV_SANITIZERS=address;undefined" -DTV_RESERVE_CONTROLES=OFF -DTV_BANCS=OFF >/dev/null
cmake --build build-asan -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
cd build-asan
export QT_QPA_PLATFORM=offscreen
export TAMERVILA_INVARIANTS_STRICTS=1
# The leaks of the libraries below (Qt, fontconfig) are not the program's faults.
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --output-on-failure -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" -E '^Package\.' "$@"
