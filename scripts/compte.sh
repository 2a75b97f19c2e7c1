# shellcheck shell=bash
# Sourced by the commands of this folder, right after they find the checkout: whichever
# account runs a command, what it builds in the checkout, and the program folder it makes,
# belong to the checkout's owner, or the command refuses, saying how to run it.
#
#   tv_au_proprietaire [--paquets] <folder>... -- <the command's arguments>
#       The checkout's owner goes on (root in root's checkout: CI's case, unchanged).
#       root in another account's checkout: with --paquets, installs the missing packages
#       as root (setup.sh), then runs the command again as the owner (the owner's groups
#       and HOME) and ends with its status. Any other account is refused. Either way, a
#       folder named (build ...) that holds a file of another account, left by an earlier
#       run as root, stops the command with the line that gives it back to the owner.
#   tv_dossier_programme_au_proprietaire <program folder>
#       root may not make a program folder inside another account's folder: that account
#       could not open it.
#
# A refusal exits 1, its sentence on the standard error.

tv_depot=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tv_script=$(realpath -- "${BASH_SOURCE[1]}")
tv_commande="scripts/$(basename -- "$tv_script")"

tv_refuser() {
  echo "$tv_commande : $*" >&2
  exit 1
}

# The name of an account given by its number (the number when it has none).
tv_nom_du_compte() {
  getent passwd "$1" | cut -d: -f1 | grep . || echo "$1"
}

# A word of a shell command, quoted where it must be.
tv_mot() { printf '%q' "$1"; }

tv_au_proprietaire() {
  local paquets=0 dossiers=()
  if [ "${1:-}" = --paquets ]; then
    paquets=1
    shift
  fi
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    dossiers+=("$1")
    shift
  done
  [ $# -eq 0 ] || shift

  local moi proprio nom
  moi=$(id -u)
  proprio=$(stat -c %u -- "$tv_depot")
  nom=$(tv_nom_du_compte "$proprio")
  local relancer
  relancer="bash $(tv_mot "$tv_depot/$tv_commande")"

  if [ "$moi" != "$proprio" ] && [ "$moi" != 0 ]; then
    if [ "$proprio" = 0 ]; then
      tv_refuser "ce dépôt ($tv_depot) est à root : lancez la commande en root (sudo $relancer)," \
        "ou dans un dépôt à vous (git clone $(tv_mot "$tv_depot"))."
    fi
    tv_refuser "ce dépôt ($tv_depot) est à $nom : lancez la commande en $nom," \
      "ou en root (sudo $relancer), qui la passe à $nom."
  fi

  local entree="" gid="" maison=""
  if [ "$moi" != "$proprio" ]; then
    entree=$(getent passwd "$proprio") ||
      tv_refuser "ce dépôt ($tv_depot) est à l'uid $proprio, qui n'est pas un compte de cette" \
        "machine : donnez-le à un compte (chown -R <compte>: $(tv_mot "$tv_depot")) et lancez la" \
        "commande en ce compte."
    gid=$(cut -d: -f4 <<<"$entree")
    maison=$(cut -d: -f6 <<<"$entree")
    # The owner must reach the checkout (a checkout inside root's home cannot be).
    setpriv --reuid="$proprio" --regid="$gid" --init-groups test -r "$tv_script" ||
      tv_refuser "$nom ne peut pas lire $tv_script : mettez le dépôt où $nom l'atteint" \
        "et lancez-y la commande en $nom."
  fi

  local d autre
  for d in "${dossiers[@]}"; do
    autre=$(find -H "$tv_depot/$d" ! -user "$proprio" -printf '%u\n' -quit 2>/dev/null || true)
    [ -z "$autre" ] || tv_refuser "$d/ tient des fichiers de $autre, laissés par une commande" \
      "lancée en $autre : rendez-les à $nom en root (sudo chown -R $(tv_mot "$nom"):" \
      "$(tv_mot "$tv_depot/$d")) ou effacez-les en root (sudo rm -rf $(tv_mot "$tv_depot/$d")), puis" \
      "relancez la commande en $nom."
  done

  [ "$moi" != "$proprio" ] || return 0
  [ "$paquets" = 0 ] || bash "$tv_depot/scripts/setup.sh"
  # A runtime folder is its account's own: the owner's programs must not be given root's.
  exec setpriv --reuid="$proprio" --regid="$gid" --init-groups \
    env -u XDG_RUNTIME_DIR HOME="$maison" USER="$nom" LOGNAME="$nom" bash "$tv_script" "$@"
}

tv_dossier_programme_au_proprietaire() {
  [ "$(id -u)" = 0 ] || return 0
  local dossier parent
  dossier=$(realpath -m -- "$1")
  # One that is there already: the program itself refuses another account's folder.
  [ ! -e "$dossier" ] || return 0
  parent=$dossier
  while [ ! -e "$parent" ] && [ "$parent" != / ]; do
    parent=$(dirname -- "$parent")
  done
  local compte
  compte=$(stat -c %u -- "$parent")
  [ "$compte" = 0 ] && return 0
  compte=$(tv_nom_du_compte "$compte")
  tv_refuser "le dossier du programme $dossier serait fait par root dans $parent, qui est à" \
    "$compte : $compte ne pourrait pas l'ouvrir. Lancez la commande en $compte, dans un dépôt" \
    "à $compte."
}
