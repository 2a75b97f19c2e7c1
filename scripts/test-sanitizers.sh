#!/usr/bin/env bash
# Runs the tests under the compiler's sanitizers, each run in a build of its own (no
# benchmarks). Long (the suite runs several times slower): run it with nice on a shared
# machine.
#
#   bash scripts/test-sanitizers.sh [ctest arguments]
#       AddressSanitizer and UndefinedBehaviorSanitizer, in ./build-asan (the controls'
#       memory pool off, the standard library's checks on): every test but the package's;
#       any fault either sees fails its test.
#   bash scripts/test-sanitizers.sh --threads [ctest arguments]
#       ThreadSanitizer, in ./build-tsan: the tests of the parts where the program's threads
#       work (runtime, database layer, store, shell and start-up, the Qt face); any race it
#       sees fails its test. Qt and fontconfig are not built for it, so that it cannot see
#       their own locks: scripts/tsan.supp leaves out what it reports inside them, and
#       nothing of the program.
#
# Arguments go to ctest (-R <pattern> for a part of the suite).
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL when it is set, else 4.
# As the checkout's owner (scripts/compte.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/compte.sh"
construction=build-asan
[ "${1:-}" != --threads ] || construction=build-tsan
tv_au_proprietaire "$construction" -- "$@"
cd "$here"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
export QT_QPA_PLATFORM=offscreen
export TAMERVILA_INVARIANTS_STRICTS=1

if [ "${1:-}" = --threads ]; then
  shift
  # The test programs of those parts; each test carries its program's name as its label.
  programmes=(test_runtime test_dao test_store test_shell test_shell_qt test_forms)
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTV_SANITIZERS=thread -DTV_BANCS=OFF >/dev/null
  cmake --build build-tsan -j "$jobs" --target "${programmes[@]}"
  cd build-tsan
  export TSAN_OPTIONS="suppressions=$here/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
  etiquettes=$(IFS='|'; echo "^(${programmes[*]})\$")
  # The fault loop of the shell's handlers takes some 16 minutes here.
  ctest --output-on-failure -j "$jobs" -L "$etiquettes" --timeout 3600 "$@"
  exit
fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DTV_SANITIZERS=address;undefined" -DTV_RESERVE_CONTROLES=OFF -DTV_BANCS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
cd build-asan
# The leaks of the libraries below (Qt, fontconfig) are not the program's faults.
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --output-on-failure -j "$jobs" -E '^Package\.' "$@"
