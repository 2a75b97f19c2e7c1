#!/usr/bin/env bash
# Installs the Debian packages Tamervila needs to build, run and test.
# Only what is missing is installed: as root, or else through sudo, which asks the
# account's password; an account that sudo refuses is told what to install.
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

# One question to dpkg for them all (every command starts here); one it does not know is
# missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qxF "$p install ok installed" <<<"$installed" || missing+=("$p")
done

[ ${#missing[@]} -gt 0 ] || exit 0
echo "Installing: ${missing[*]}"
refuser() {
  echo "scripts/setup.sh : $1 ; installez-les en root (apt-get install ${missing[*]})," \
    "puis relancez la commande." >&2
  exit 1
}
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || refuser "il manque des paquets et sudo n'est pas là"
  SUDO=(sudo)
fi
{ "${SUDO[@]}" apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } ||
  refuser "${SUDO[*]}${SUDO[*]:+ }apt-get n'a pas installé les paquets qui manquent"
