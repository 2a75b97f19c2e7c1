#!/usr/bin/env bash
# What the test programs leave in the temporary folder: nothing, and nothing another
# account's tests can stumble on. Two steps:
#
#   test_menage.sh vide <shards> <program> <filter> <program...>
#       every GoogleTest program of the suite, each on one shard of its tests out of
#       <shards> (GTEST_TOTAL_SHARDS; the walks of every window, Chaque_fenetre/..., left
#       out: each takes a minute or more, and the one the shard met would make the check
#       as long as itself), with TMPDIR a new empty folder: that folder is empty
#       afterwards, whether the tests passed or not (their own results are the suite's
#       business; a program that cannot run, or dies of a signal, fails the step). The
#       programs are run directly, never ctest: the check never runs itself. Then the
#       first program, its tests of <filter> repeated without end, stopped by SIGINT and
#       by SIGTERM once its folder is made: it leaves nothing either;
#   test_menage.sh comptes <program:filter...>
#       the same tests run by root, then by an ordinary account, each as process 1 of a
#       pid namespace of its own (unshare), in one temporary folder made as /tmp is: both
#       pass and leave it empty; then root's run keeps its folders
#       (TV_ESSAI_GARDER_DOSSIERS, as a run cut short would leave them) and the account's
#       run with the same process number still passes, leaving root's folders as they were.
#       Needs root, unshare, setpriv and an ordinary account ($TV_COMPTE_ESSAI, else the
#       first of uid 1000 to 59999 whose home folder is its own) that can run the
#       programs: without them it exits 77 (skipped).
set -euo pipefail

etape=$1
shift
SAUTE=77

echec() {
  echo "ÉCHEC : $*" >&2
  exit 1
}
ok() { echo "ok : $*"; }

base=$(mktemp -d "${TMPDIR:-/tmp}/tv_menage_$etape.XXXXXX")
trap 'rm -rf "$base"' EXIT
chmod 755 "$base"
tmp="$base/tmp"
mkdir "$tmp"

# What a folder holds, with owners and modes.
contenu() { (cd "$1" && find . -mindepth 1 -printf '%p %u %m\n' | sort); }

# vide_apres <what>: the temporary folder is empty.
vide_apres() {
  local reste
  reste=$(contenu "$tmp")
  [ -z "$reste" ] || echec "$1 laisse dans le dossier temporaire :
$(head -n 40 <<<"$reste")"
}

if [ "$etape" = vide ]; then
  parts=$1 sans_fin=$2 filtre_sans_fin=$3
  shift 3
  for programme; do
    statut=0
    (cd "$(dirname "$programme")" && exec env TMPDIR="$tmp" GTEST_TOTAL_SHARDS="$parts" GTEST_SHARD_INDEX=0 \
      "$programme" --gtest_brief=1 '--gtest_filter=-Chaque_fenetre/*') >"$base/dit" 2>&1 </dev/null || statut=$?
    # A test that fails is told by its own test; a program that does not run at all
    # proves nothing here.
    if [ "$statut" -gt 1 ] || ! grep -Eq "^\[==========\] [0-9]+ tests? from .* ran\." "$base/dit"; then
      tail -n 20 "$base/dit" >&2
      echec "$(basename "$programme") : statut $statut"
    fi
    grep -E "^\[==========\] [0-9]+ tests? from .* ran\.|^\[  FAILED  \]" "$base/dit" | sed "s|^|$(basename "$programme") |"
    vide_apres "$(basename "$programme")"
  done
  ok "les programmes ne laissent rien dans \$TMPDIR"

  # A run cut short by Ctrl-C or a kill: its tests repeated without end, stopped once its
  # folder is there; it ends of that signal and takes its folder with it.
  for signal in INT TERM; do
    (cd "$(dirname "$sans_fin")" && exec env --default-signal=INT TMPDIR="$tmp" "$sans_fin" --gtest_repeat=-1 \
      --gtest_brief=1 --gtest_filter="$filtre_sans_fin") >"$base/dit" 2>&1 </dev/null &
    essai=$!
    for _ in $(seq 600); do
      [ -z "$(ls -A "$tmp")" ] || break
      sleep 0.1
    done
    [ -n "$(ls -A "$tmp")" ] || { kill -KILL $essai; echec "$(basename "$sans_fin") n'a pas fait son dossier"; }
    # SIGINT as Ctrl-C sends it (env gave it back its default: a script starts a command in
    # the background with SIGINT ignored).
    kill -s "$signal" $essai
    statut=0
    wait $essai || statut=$?
    [ "$statut" = $((128 + $(kill -l "$signal"))) ] || echec "SIG$signal : statut $statut : $(tail -n 5 "$base/dit")"
    vide_apres "$(basename "$sans_fin") arrêté par SIG$signal"
  done
  ok "un programme arrêté par SIGINT ou SIGTERM ne laisse rien"
  exit 0
fi

[ "$etape" = comptes ] || echec "étape inconnue : $etape"

[ "$(id -u)" = 0 ] || { echo "ignoré : il faut root pour lancer les essais en un autre compte"; exit $SAUTE; }
for c in unshare setpriv; do
  command -v $c >/dev/null || { echo "ignoré : la commande $c manque"; exit $SAUTE; }
done
unshare --pid --fork true 2>/dev/null || { echo "ignoré : ce système refuse un espace de processus neuf"; exit $SAUTE; }

. "$(dirname "$0")/../commun/compte_ordinaire.sh"
compte=$(compte_ordinaire)
[ -n "$compte" ] || { echo "ignoré : cette machine n'a pas de compte ordinaire"; exit $SAUTE; }
entree=$(getent passwd "$compte")
uid=$(cut -d: -f3 <<<"$entree")
gid=$(cut -d: -f4 <<<"$entree")
maison=$(cut -d: -f6 <<<"$entree")
echo "compte ordinaire : $compte ($maison)"

# The temporary folder of both, as /tmp is.
chmod 1777 "$tmp"

# en <root|account> <program> <filter> [variable=value...]: the tests run as process 1 of
# a new pid namespace; the status in $statut, what was said in $dit.
en() {
  local qui=$1 programme=$2 filtre=$3
  shift 3
  local comme=()
  [ "$qui" = root ] || comme=(setpriv --reuid="$uid" --regid="$gid" --init-groups)
  statut=0
  (cd / && exec unshare --pid --fork "${comme[@]}" env -u XDG_RUNTIME_DIR HOME="$([ "$qui" = root ] && echo ~root || echo "$maison")" \
    TMPDIR="$tmp" "$@" sh -c 'echo "processus $$"; exec "$0" "$@"' "$programme" --gtest_filter="$filtre") \
    >"$base/dit" 2>&1 </dev/null || statut=$?
  dit=$(cat "$base/dit")
}

for paire; do
  programme=${paire%%:*}
  [ -x "$programme" ] || echec "$programme manque"
  if ! setpriv --reuid="$uid" --regid="$gid" --init-groups test -x "$programme"; then
    echo "ignoré : $compte ne peut pas lancer $programme"
    exit $SAUTE
  fi
done

for paire; do
  programme=${paire%%:*}
  filtre=${paire#*:}
  nom=$(basename "$programme")

  en root "$programme" "$filtre"
  [ "$statut" = 0 ] || echec "$nom par root : statut $statut : $dit"
  grep -qx "processus 1" <<<"$dit" || { echo "ignoré : le programme n'est pas le processus 1 de son espace : $dit"; exit $SAUTE; }
  vide_apres "$nom par root"
  en "$compte" "$programme" "$filtre"
  [ "$statut" = 0 ] || echec "$nom par $compte après root, même numéro de processus : statut $statut : $dit"
  grep -qx "processus 1" <<<"$dit" || echec "$nom par $compte : pas le processus 1 : $dit"
  vide_apres "$nom par $compte"
  ok "$nom : root puis $compte, processus 1 chacun, ne laissent rien"

  # Root's folders kept, as a run cut short leaves them: the account's run of the same
  # process number makes its own and touches none of them.
  en root "$programme" "$filtre" TV_ESSAI_GARDER_DOSSIERS=1
  [ "$statut" = 0 ] || echec "$nom par root, dossiers gardés : statut $statut : $dit"
  avant=$(contenu "$tmp")
  [ -n "$avant" ] || echec "$nom par root, dossiers gardés : rien de gardé"
  en "$compte" "$programme" "$filtre"
  [ "$statut" = 0 ] || echec "$nom par $compte après les restes de root, même numéro de processus : statut $statut : $dit"
  [ "$(contenu "$tmp")" = "$avant" ] || echec "$nom par $compte : les restes de root ont changé :
$(diff <(echo "$avant") <(contenu "$tmp") | head -n 40)"
  ok "$nom : $compte passe à côté des restes de root du même numéro de processus"
  find "$tmp" -mindepth 1 -delete
done
