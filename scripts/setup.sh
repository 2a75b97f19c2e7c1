#!/usr/bin/env bash
# Installs the Debian packages Tamervila needs to build, run and test.
# Only what is missing is installed; run as root (or through sudo).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsodium-dev
  qt6-base-dev libqt6printsupport6 qt6-qpa-plugins qt6-translations-l10n
  libfontconfig-dev
  xvfb xauth
  fonts-dejavu-core fonts-noto-core
  poppler-utils
  dpkg-dev file lintian desktop-file-utils appstream man-db
  # disks whose files have one name only, for the tests of the ways back on them
  dosfstools exfatprogs exfat-fuse
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
