#!/usr/bin/env bash
# Checks a package of Tamervila with lintian: no error, and with --durci none of the tags
# of a binary built without Debian's hardening (hardening-no-fortify-functions,
# hardening-no-bindnow, hardening-no-relro, ...), which lintian tells at the level of
# information (-I). scripts/package.sh runs it on the package it makes, the package's test
# (tests/packaging/) on the package of a build made with -DTV_DRAPEAUX_DEBIAN=ON.
#
#   bash scripts/lintian-paquet.sh <package.deb> [--durci]
set -euo pipefail
deb=$1
durci=${2:-}
# lintian leaves files of its own (mldbm-elf-*) in the temporary folder: it gets one of
# this run's, removed at the end.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tv_lintian.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
rapport=$(TMPDIR="$tmp" lintian -I --fail-on error "$deb") || { echo "$rapport" >&2; echo "lintian : erreur sur $deb" >&2; exit 1; }
[ -z "$rapport" ] || echo "$rapport"
if [ "$durci" = --durci ]; then
  ! grep -E ' hardening-' <<<"$rapport" >&2 || { echo "lintian : binaires construits sans le durcissement de Debian" >&2; exit 1; }
fi
