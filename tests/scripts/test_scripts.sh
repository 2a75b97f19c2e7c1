#!/usr/bin/env bash
# The commands of scripts/ and .ci/run as a newcomer and an administrator run them, in
# three steps, each on fresh checkouts of its own: this checkout's commands, with the
# small project of projet/ at their root in the place of Tamervila's (what is tried is
# who owns what the commands make, and their refusals, not the compiler):
#
#   test_scripts.sh proprietaire <source>   a checkout of an ordinary account: every
#       command run by root (which installs a missing package first), then by the
#       account; all they make, in the checkout and in the program folders
#       (build/programme, and $TAMERVILA_DIR in the account's own folder), is the
#       account's, the program started with the account's HOME; the account then
#       removes it all;
#   test_scripts.sh refus <source>   each command refused with the sentence that says how
#       to run it, and nothing made: another account in root's checkout; files root left
#       in the account's build/ (each advice then followed to the end); root making a
#       program folder in the account's folder; a checkout of no account; one its owner
#       cannot reach. root in root's checkout (CI's case) builds and runs;
#   test_scripts.sh paquets <source>   scripts/setup.sh with packages missing: an account
#       without sudo, one that sudo refuses, root whose apt-get fails: each is told what
#       to install; nothing missing, nothing said;
#   test_scripts.sh premier <source>   the first run.sh on a fresh checkout, by whoever
#       runs the suite: it builds, installs and starts the program, and not the tests
#       (test.sh builds them); in a fresh build tree of <source> itself, what run.sh builds
#       (the target paquet_contenu) holds no test or benchmark, and holds every file of
#       the build that `cmake --install` puts in place.
#
# The ordinary account is $TV_COMPTE_ESSAI, else the first of uid 1000 to 59999 whose
# home folder is its own. The first two steps need root and such an account: without
# them they exit 77 (skipped). Nothing is ever installed: apt-get is a stand-in.
set -euo pipefail

etape=$1
source=$(cd "$2" && pwd)
SAUTE=77
unset TAMERVILA_DIR

echec() {
  echo "ÉCHEC : $*" >&2
  exit 1
}
ok() { echo "ok : $*"; }

base=$(mktemp -d "${TMPDIR:-/tmp}/tv_scripts_$etape.XXXXXX")
trap 'rm -rf "$base"' EXIT
chmod 755 "$base"

# Commands that stand in for the system's packages: the packages $TV_MANQUANTS names are
# missing until apt-get, run by root, "installs" them (it notes them in $faux/installes and
# installs nothing; with $TV_APT_ECHOUE, it fails); apt-get run by another account fails
# as the real one does. dpkg-query is asked about the others.
faux="$base/faux"
mkdir "$faux"
cat >"$faux/dpkg-query" <<EOF
#!/bin/bash
options=() paquets=()
for a; do
  case "\$a" in -*) options+=("\$a"); continue ;; esac
  for m in \${TV_MANQUANTS:-}; do
    [ "\$a" != "\$m" ] || grep -qx "\$m" "$faux/installes" 2>/dev/null || continue 2
  done
  paquets+=("\$a")
done
[ \${#paquets[@]} -gt 0 ] || exit 1
exec $(command -v dpkg-query) "\${options[@]}" "\${paquets[@]}"
EOF
cat >"$faux/apt-get" <<EOF
#!/bin/sh
if [ "\$(id -u)" != 0 ] || [ -n "\${TV_APT_ECHOUE:-}" ]; then
  echo "E: Could not open lock file /var/lib/dpkg/lock-frontend - open (13: Permission denied)" >&2
  exit 100
fi
[ "\$1" != install ] || for p; do case "\$p" in -*|install) ;; *) echo "\$p" >>"$faux/installes" ;; esac; done
EOF
chmod 755 "$faux/dpkg-query" "$faux/apt-get"

. "$source/tests/commun/compte_ordinaire.sh"

# The step needs root and an ordinary account: $compte, its $maison.
exiger_compte() {
  [ "$(id -u)" = 0 ] || { echo "ignoré : il faut root pour lancer les commandes en un autre compte"; exit $SAUTE; }
  compte=$(compte_ordinaire)
  [ -n "$compte" ] || { echo "ignoré : cette machine n'a pas de compte ordinaire"; exit $SAUTE; }
  maison=$(getent passwd "$compte" | cut -d: -f6)
  echo "compte ordinaire : $compte ($maison)"
}

# depot <folder> <owner>: a fresh checkout of <owner>, files as a clone has them.
depot() {
  mkdir -p "$1"
  cp -r "$source/scripts" "$source/.ci" "$1/"
  cp -r "$source/tests/scripts/projet/." "$1/"
  chmod -R u+rwX,go+rX,go-w "$1"
  chown -R "$2" "$1"
}

# lancer <account> <folder> <command...>: the command run there by root or by the account,
# with no input; its status in $statut, what it said in $dit.
lancer() {
  local qui=$1 dossier=$2
  shift 2
  statut=0
  if [ "$qui" = "$(id -un)" ]; then
    (cd "$dossier" && exec env PATH="$faux:$PATH" "$@") >"$base/dit" 2>&1 </dev/null || statut=$?
  else
    local entree
    entree=$(getent passwd "$qui")
    (cd "$dossier" && exec setpriv --reuid="$(cut -d: -f3 <<<"$entree")" --regid="$(cut -d: -f4 <<<"$entree")" \
      --init-groups env -u XDG_RUNTIME_DIR HOME="$(cut -d: -f6 <<<"$entree")" USER="$qui" LOGNAME="$qui" \
      PATH="$faux:$PATH" "$@") >"$base/dit" 2>&1 </dev/null || statut=$?
  fi
  dit=$(cat "$base/dit")
}

# What a folder holds, to see that a refused command made nothing.
contenu() { find "$@" -printf '%p %u %m\n' 2>/dev/null | sort; }

# refus <what> <sentence expected>: the command just run was refused with that sentence.
refus() {
  [ "$statut" -ne 0 ] || echec "$1 : acceptée (statut 0) : $dit"
  grep -qF -- "$2" <<<"$dit" || echec "$1 : statut $statut sans « $2 » : $dit"
}

# Every command, as the README gives them; a program folder of the account given to run.sh.
commandes=(
  "bash scripts/build.sh"
  "bash scripts/run.sh"
  "env TAMERVILA_DIR=$base/chez_compte/Tamervila bash scripts/run.sh"
  "bash scripts/test.sh"
  "bash .ci/run"
  "bash scripts/package.sh"
  "bash scripts/test-sanitizers.sh"
)
# What they make, each a sign that its command went to the end.
faits=(
  build/installe/bin/tamervila build/essai_passe build/programme/system.mdw
  build-paquet/paquet/tamervila-essai_0.1_all.deb build-asan/essai_passe
)

case "$etape" in
proprietaire)
  exiger_compte
  d="$base/depot"
  depot "$d" "$compte:"
  mkdir "$base/chez_compte"
  chown "$compte:" "$base/chez_compte"
  # A package is missing: root installs it before the owner goes on, who could not.
  export TV_MANQUANTS=xauth
  for qui in root "$compte"; do
    for c in "${commandes[@]}"; do
      read -ra mots <<<"$c"
      lancer "$qui" "$d" "${mots[@]}"
      [ "$statut" -eq 0 ] || echec "$c, lancée en $qui : statut $statut : $dit"
    done
    for f in "${faits[@]}"; do
      [ -e "$d/$f" ] || echec "après les commandes lancées en $qui, $f manque"
    done
    [ "$(cat "$faux/installes")" = xauth ] ||
      echec "après les commandes lancées en $qui, apt-get a installé « $(cat "$faux/installes" 2>&1) », non xauth seul"
    autres=$(find "$d" "$base/chez_compte" ! -user "$compte" -printf '%p (%u)' -quit)
    [ -z "$autres" ] || echec "après les commandes lancées en $qui, ceci n'est pas à $compte : $autres"
    for p in "$d/build/programme" "$base/chez_compte/Tamervila"; do
      [ "$(cat "$p/lance_par")" = "$compte $maison" ] ||
        echec "le programme lancé en $qui sur $p l'a été en « $(cat "$p/lance_par") », non en $compte ($maison)"
      [ "$(stat -c %a "$p/system.mdw")" = 600 ] || echec "$p/system.mdw n'est pas au seul $compte"
    done
    ok "les commandes lancées en $qui laissent tout ce qu'elles font à $compte"
  done
  lancer "$compte" "$d" rm -rf build build-paquet build-asan "$base/chez_compte/Tamervila"
  [ "$statut" -eq 0 ] || echec "$compte n'efface pas ce que les commandes ont fait : $dit"
  ok "$compte efface tout ce que les commandes ont fait"
  ;;

refus)
  exiger_compte

  # Another account in root's checkout: each command refused, naming root and sudo.
  d="$base/a_root"
  depot "$d" root:
  avant=$(contenu "$d")
  for c in "${commandes[@]}"; do
    read -ra mots <<<"$c"
    lancer "$compte" "$d" "${mots[@]}"
    refus "$c, lancée par $compte dans le dépôt de root" "est à root : lancez la commande en root (sudo bash $d/scripts/"
  done
  [ "$(contenu "$d")" = "$avant" ] || echec "des commandes refusées ont fait quelque chose dans $d"
  ok "un autre compte est renvoyé au propriétaire du dépôt, sans rien faire"
  # ... where root itself builds and runs as ever (CI's case).
  for c in "bash scripts/build.sh" "bash scripts/run.sh"; do
    read -ra mots <<<"$c"
    lancer root "$d" "${mots[@]}"
    [ "$statut" -eq 0 ] || echec "$c, lancée en root dans le dépôt de root : statut $statut : $dit"
  done
  [ "$(stat -c %U "$d/build/programme/system.mdw")" = root ] || echec "le dossier du programme de root n'est pas à root"
  ok "root construit et lance dans son propre dépôt"

  # root making a program folder in a folder of the account: refused, nothing made.
  mkdir "$base/chez_compte"
  chown "$compte:" "$base/chez_compte"
  for prog in "$base/chez_compte/Tamervila" "$base/chez_compte/sous/Tamervila"; do
    lancer root "$d" env TAMERVILA_DIR="$prog" bash scripts/run.sh
    refus "run.sh en root, TAMERVILA_DIR=$prog" "$prog serait fait par root dans $base/chez_compte, qui est à $compte"
  done
  [ -z "$(ls -A "$base/chez_compte")" ] || echec "root a fait quelque chose dans le dossier de $compte"
  ok "root ne fait pas de dossier du programme dans un dossier de $compte"

  # Files root left in the account's build/ (a command of earlier days run as root): refused,
  # by root and by the account, with two advices, each followed to the end.
  for conseil in chown rm; do
    d="$base/laisse_$conseil"
    depot "$d" "$compte:"
    mkdir -p "$d/build/programme"
    echo maitre >"$d/build/programme/system.mdw"
    chmod 700 "$d/build/programme"
    avant=$(contenu "$d")
    for qui in "$compte" root; do
      lancer "$qui" "$d" bash scripts/run.sh
      refus "run.sh lancée en $qui sur un build/ de root" "build/ tient des fichiers de root"
      refus "run.sh lancée en $qui sur un build/ de root" "relancez la commande en $compte"
    done
    [ "$(contenu "$d")" = "$avant" ] || echec "run.sh refusée a fait quelque chose dans $d"
    commande=$(sed -n "s/.*(sudo \($conseil -[^)]*\)).*/\1/p" <<<"$dit")
    [ -n "$commande" ] || echec "le refus ne dit pas de commande $conseil : $dit"
    lancer root "$d" bash -c "$commande"
    [ "$statut" -eq 0 ] || echec "le conseil « $commande » échoue : $dit"
    lancer "$compte" "$d" bash scripts/run.sh
    [ "$statut" -eq 0 ] || echec "run.sh en $compte après « $commande » : statut $statut : $dit"
    autres=$(find "$d" ! -user "$compte" -printf '%p (%u)' -quit)
    [ -z "$autres" ] || echec "après « $commande », ceci n'est pas à $compte : $autres"
    ok "build/ laissé par root : refusé, puis « $commande » suivi jusqu'au bout"
  done

  # A checkout of a number that is no account, and one its owner cannot reach: root refused.
  sans=4000000
  while getent passwd "$sans" >/dev/null; do sans=$((sans + 1)); done
  d="$base/sans_compte"
  depot "$d" "$sans:$sans"
  lancer root "$d" bash scripts/build.sh
  refus "build.sh en root dans le dépôt de l'uid $sans" "est à l'uid $sans, qui n'est pas un compte de cette machine"
  [ ! -e "$d/build" ] || echec "build.sh refusée a fait $d/build"
  mkdir -m 700 "$base/ferme"
  d="$base/ferme/depot"
  depot "$d" "$compte:"
  lancer root "$d" bash scripts/build.sh
  refus "build.sh en root dans un dépôt que $compte n'atteint pas" "$compte ne peut pas lire $d/scripts/build.sh"
  [ ! -e "$d/build" ] || echec "build.sh refusée a fait $d/build"
  ok "root ne construit pas dans un dépôt d'aucun compte, ni dans un que son propriétaire n'atteint pas"
  ;;

paquets)
  d="$base/depot"
  depot "$d" "$(id -u):$(id -g)"
  printf '%s\n' '#!/bin/sh' 'echo "$(id -un) is not in the sudoers file." >&2' 'exit 1' >"$faux/sudo"
  chmod 755 "$faux/sudo"
  # Two PATHs of only what setup.sh calls: one without sudo, one with sudo refusing.
  for chemin in sans_sudo avec_sudo; do
    mkdir "$base/$chemin"
    ln -s "$(command -v grep)" "$(command -v id)" "$faux/dpkg-query" "$faux/apt-get" "$base/$chemin/"
  done
  ln -s "$faux/sudo" "$base/avec_sudo/"
  bash=$(command -v bash)
  # An account other than root: the ordinary one when there is one, else nobody.
  if [ "$(id -u)" = 0 ]; then
    autre=$(compte_ordinaire)
    if [ -n "$autre" ]; then
      en_autre=(setpriv --reuid="$autre" --regid="$(id -g "$autre")" --init-groups)
    else
      en_autre=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
  else
    en_autre=(env)
  fi
  attendu="installez-les en root (apt-get install xauth lintian), puis relancez la commande."
  for cas in "sans_sudo;il manque des paquets et sudo n'est pas là" \
    "avec_sudo;sudo apt-get n'a pas installé les paquets qui manquent"; do
    IFS=';' read -r chemin raison <<<"$cas"
    statut=0
    dit=$(cd "$d" && "${en_autre[@]}" env -i PATH="$base/$chemin" TV_MANQUANTS="xauth lintian" \
      "$bash" scripts/setup.sh 2>&1 </dev/null) || statut=$?
    refus "setup.sh par un compte $chemin" "scripts/setup.sh : $raison ; $attendu"
    statut=0
    dit=$(cd "$d" && "${en_autre[@]}" env -i PATH="$base/$chemin" \
      "$bash" scripts/setup.sh 2>&1 </dev/null) || statut=$?
    [ "$statut" -eq 0 ] && [ -z "$dit" ] || echec "setup.sh, rien ne manquant, $chemin : statut $statut : $dit"
  done
  ok "un compte sans sudo, ou que sudo refuse, apprend ce qu'il faut installer"
  if [ "$(id -u)" = 0 ]; then
    statut=0
    dit=$(cd "$d" && env -i PATH="$base/sans_sudo" TV_MANQUANTS="xauth lintian" TV_APT_ECHOUE=1 \
      "$bash" scripts/setup.sh 2>&1 </dev/null) || statut=$?
    refus "setup.sh en root, apt-get en échec" "scripts/setup.sh : apt-get n'a pas installé les paquets qui manquent ; $attendu"
    ok "root dont apt-get échoue apprend ce qu'il faut installer"
  fi
  ;;

premier)
  moi=$(id -un)
  d="$base/depot"
  depot "$d" "$(id -u):$(id -g)"
  # Every package is there: the step is about what is built, not about setup.sh.
  printf '%s\n' '#!/bin/sh' 'for a; do case "$a" in -*) ;; *) echo "$a install ok installed" ;; esac; done' \
    >"$faux/dpkg-query"
  lancer "$moi" "$d" bash scripts/run.sh
  [ "$statut" -eq 0 ] || echec "run.sh sur un dépôt neuf : statut $statut : $dit"
  for f in build/installe/bin/tamervila build/programme/system.mdw; do
    [ -e "$d/$f" ] || echec "après run.sh sur un dépôt neuf, $f manque"
  done
  [ ! -e "$d/build/essais_construits" ] || echec "run.sh sur un dépôt neuf a construit les tests"
  lancer "$moi" "$d" bash scripts/test.sh
  [ "$statut" -eq 0 ] || echec "test.sh après run.sh : statut $statut : $dit"
  for f in build/essais_construits build/essai_passe; do
    [ -e "$d/$f" ] || echec "après test.sh, $f manque"
  done
  ok "run.sh sur un dépôt neuf construit, installe et lance le programme, sans les tests ; test.sh les construit"

  # The real project in a fresh build tree, configured only: the files of the target
  # run.sh builds.
  arbre="$base/arbre"
  cmake -S "$source" -B "$arbre" -G Ninja >"$base/configure.log" 2>&1 ||
    { cat "$base/configure.log" >&2; echec "la configuration d'un arbre neuf de $source"; }
  noeuds() { ninja -C "$arbre" -t graph "$1" | grep -oE 'label="[^"]*"' | sed 's/^label="//; s/"$//' | sort -u; }
  essai="^(tests|benchmarks)/|^($source|$arbre)/(tests|benchmarks)/|/lib(gtest|gmock|benchmark)[^/]*$"
  grep -qE "$essai" <(noeuds all) || echec "le motif ne voit aucun test dans tout l'arbre"
  construit=$(noeuds paquet_contenu)
  tests=$(grep -E "$essai" <<<"$construit" | head -5 || true)
  [ -z "$tests" ] || echec "paquet_contenu, que run.sh construit, tient des tests ou des bancs : $tests"
  # What `cmake --install` takes from the build tree: made by paquet_contenu, or by the
  # configuration itself.
  mapfile -t installes < <(find "$arbre" -name cmake_install.cmake -exec grep -hoE "\"$arbre/[^\"\$]+\"" {} + |
    tr -d '"' | grep -v '/cmake_install\.cmake$' | sort -u)
  [ ${#installes[@]} -gt 0 ] || echec "aucun fichier de l'arbre n'est installé : les règles sont mal lues"
  for f in "${installes[@]}"; do
    [ -e "$f" ] || grep -qxF "${f#"$arbre"/}" <<<"$construit" ||
      echec "cmake --install prend ${f#"$arbre"/}, que paquet_contenu ne construit pas"
  done
  ok "paquet_contenu tient tout ce qui s'installe (${#installes[@]} fichiers de l'arbre), ni test ni banc"
  ;;


*)
  echec "étape inconnue : $etape"
  ;;
esac
