#!/usr/bin/env bash
# The Debian package as a clerk's machine takes it, in four steps (CTest runs
# "construire" first, the three others then use what it made):
#
#   test_paquet.sh construire <build> <work>   builds the package with CPack, and a
#       second one of a higher version whose report templates changed;
#   test_paquet.sh contenu <build> <work>      its files, control data, desktop
#       entry, AppStream metadata, manual page, dependencies and lintian (with
#       TV_PAQUET_DURCI=1, for a build with the flags of a Debian package, lintian
#       finds its binaries hardened);
#   test_paquet.sh demarrage <build> <work>    unpacked into a temporary root, the
#       program started from the desktop entry's command, without a screen, on a
#       fresh folder (the default one, then one --dossier names);
#   test_paquet.sh mise_a_jour <build> <work>  the second package unpacked over the
#       first: the folder's book, configuration and codes stay byte for byte,
#       templates follow the installed ones unless the clerk changed them.
#
# Every step works in a temporary root and a temporary home of its own.
set -euo pipefail

etape=$1
build=$(cd "$2" && pwd)
travail=$3

echec() {
  echo "ÉCHEC : $*" >&2
  exit 1
}
ok() { echo "ok : $*"; }
exiger() {
  for outil in "$@"; do
    command -v "$outil" >/dev/null || echec "$outil est absent (bash scripts/setup.sh l'installe)"
  done
}

base=$(mktemp -d "${TMPDIR:-/tmp}/tv_paquet_$etape.XXXXXX")
trap 'rm -rf "$base"' EXIT
temporaire() { mktemp -d "$base/$1.XXXXXX"; }

paquet() { cat "$travail/paquet"; }
paquet2() { cat "$travail/paquet2"; }

# The program run without a screen: its exit status in $statut, what it said in $dit.
lancer() {
  local sortie
  sortie=$(temporaire sortie)
  statut=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" --sans-ecran >"$sortie/out" 2>"$sortie/err" </dev/null || statut=$?
  dit=$(cat "$sortie/out" "$sortie/err")
}

# The command of the desktop entry, taken from the unpacked root.
commande_du_menu() {
  local racine=$1 exec
  exec=$(sed -n 's/^Exec=//p' "$racine/usr/share/applications/tamervila.desktop")
  [ -n "$exec" ] || echec "l'entrée de bureau n'a pas de ligne Exec"
  [ "${exec%% *}" = "tamervila" ] || echec "Exec=$exec ne lance pas le lanceur tamervila"
  echo "$racine/usr/bin/tamervila"
}

motif_code='Code maître de Tamervila \(à conserver, il ne sera plus affiché\) : [A-Z2-9]{8}$'

# The first start of a fresh folder: made owner-only from the installed files, its
# master code told once.
premier_demarrage() {
  local racine=$1 dossier=$2
  shift 2
  lancer "$@"
  [ "$statut" -eq 0 ] || echec "premier démarrage : statut $statut : $dit"
  [ "$(grep -cE "$motif_code" <<<"$dit")" -eq 1 ] || echec "le code maître n'est pas dit une fois : $dit"
  local code
  code=$(grep -oE '[A-Z2-9]{8}$' <<<"$(grep -E "$motif_code" <<<"$dit")")
  [ -d "$dossier" ] || echec "$dossier n'a pas été fait"
  [ "$(stat -c %a "$dossier")" = 700 ] || echec "$dossier n'est pas au seul propriétaire"
  local autres
  autres=$(find "$dossier" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \) | head -5)
  [ -z "$autres" ] || echec "fichiers lisibles par d'autres : $autres"
  for f in system.mdw ZEM_BASE.MDB ZEM_CFIG.CFG ZEM_00.MDB .tamervila.installes; do
    [ -f "$dossier/$f" ] || echec "$f manque dans $dossier"
  done
  [ ! -e "$dossier/.tamervila.premier" ] || echec "le premier démarrage n'est pas marqué fini"
  for f in "$racine"/usr/lib/tamervila/*.RPT "$racine"/usr/lib/tamervila/images/*.png; do
    cmp -s "$f" "$dossier/${f#"$racine"/usr/lib/tamervila/}" || echec "$f n'a pas été copié"
  done
  cmp -s "$racine/usr/lib/tamervila/ZEM_CFIG.CFG" "$dossier/ZEM_CFIG.CFG" || echec "configuration d'exemple"
  (cd "$dossier" && sha256sum --quiet -c .tamervila.installes) || echec "le relevé des fichiers installés est faux"
  ! grep -rqF "$code" "$dossier" || echec "le code maître est écrit en clair dans le dossier"
  # Through to the main window: the fiscal year was read (and stored) last.
  [ "$(sqlite3 "$dossier/ZEM_BASE.MDB" 'SELECT exercice FROM Permn')" = 2025 ] ||
    echec "le démarrage n'est pas allé jusqu'à la fenêtre principale"

  # Never again.
  lancer "$@"
  [ "$statut" -eq 0 ] || echec "second démarrage : statut $statut : $dit"
  ! grep -q "Code maître" <<<"$dit" || echec "le code maître est redit : $dit"
}

case "$etape" in
construire)
  exiger cpack dpkg-deb dpkg-shlibdeps
  rm -rf "$travail"
  mkdir -p "$travail"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$travail/cpack" >"$travail/cpack.log" 2>&1 ||
    { cat "$travail/cpack.log"; echec "cpack"; }
  mapfile -t debs < <(find "$travail/cpack" -maxdepth 1 -name '*.deb')
  [ ${#debs[@]} -eq 1 ] || echec "cpack a fait ${#debs[@]} paquets"
  version=$(dpkg-deb -f "${debs[0]}" Version)
  [ "$(basename "${debs[0]}")" = "tamervila_${version}_$(dpkg --print-architecture).deb" ] ||
    echec "nom du paquet : ${debs[0]}"
  echo "${debs[0]}" >"$travail/paquet"
  ok "$(basename "${debs[0]}")"

  # The next release: a higher version whose two first templates changed.
  v2="$travail/v2"
  dpkg-deb -R "${debs[0]}" "$v2"
  sed -i "s/^Version: .*/Version: ${version}+1/" "$v2/DEBIAN/control"
  mapfile -t modeles < <(cd "$v2/usr/lib/tamervila" && ls ./*.RPT | head -2)
  for m in "${modeles[@]}"; do echo "; changed in ${version}+1" >>"$v2/usr/lib/tamervila/$m"; done
  printf '%s\n' "${modeles[@]#./}" >"$travail/modeles_changes"
  (cd "$v2" && find usr -type f -exec md5sum {} + | sort -k 2) >"$v2/DEBIAN/md5sums"
  dpkg-deb --root-owner-group -b "$v2" "$travail/tamervila_${version}+1_$(dpkg --print-architecture).deb" >/dev/null
  echo "$travail/tamervila_${version}+1_$(dpkg --print-architecture).deb" >"$travail/paquet2"
  dpkg --compare-versions "$(dpkg-deb -f "$(paquet2)" Version)" gt "$version" || echec "version du second paquet"
  ok "$(basename "$(paquet2)")"
  ;;

contenu)
  exiger dpkg-deb desktop-file-validate appstreamcli lintian man
  deb=$(paquet)
  racine=$(temporaire racine)
  dpkg-deb -x "$deb" "$racine"

  # Layout: the launcher, one library folder, the desktop files, nothing else.
  for f in usr/bin/tamervila usr/lib/tamervila/tamervila usr/lib/tamervila/outils/tv_make_workgroup \
    usr/lib/tamervila/outils/tv_make_cfig; do
    [ -x "$racine/$f" ] || echec "$f manque ou n'est pas exécutable"
  done
  for f in usr/lib/tamervila/ZEM_00.MDB usr/lib/tamervila/ZEM_CFIG.CFG usr/lib/tamervila/Journal1.RPT \
    usr/lib/tamervila/images/recettes.png usr/share/applications/tamervila.desktop \
    usr/share/icons/hicolor/scalable/apps/tamervila.svg usr/share/metainfo/tamervila.metainfo.xml \
    usr/share/man/man1/tamervila.1.gz usr/share/doc/tamervila/copyright usr/share/doc/tamervila/changelog.gz; do
    [ -f "$racine/$f" ] || echec "$f manque"
  done
  ailleurs=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' |
    grep -vE '^\./usr/(bin/tamervila|lib/tamervila/|share/(applications|icons/hicolor|metainfo|man/man1|doc/tamervila)/)' || true)
  [ -z "$ailleurs" ] || echec "fichiers hors des dossiers du paquet : $ailleurs"
  # No maintainer script: installing, upgrading and removing touch no clerk folder.
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -vE '^(|control|md5sums)$' || true)
  [ -z "$scripts" ] || echec "le paquet a des scripts : $scripts"
  ok "contenu"

  # The fund's identity: the sample text installed, the sample configuration made
  # from it, its format told by the tool and the manual with the sample's place.
  exemple="$racine/usr/lib/tamervila/ZEM_CFIG.txt"
  [ -f "$exemple" ] || echec "le texte d'exemple de la configuration n'est pas installé"
  "$racine/usr/lib/tamervila/outils/tv_make_cfig" "$exemple" "$base/exemple.CFG" || echec "tv_make_cfig sur le texte d'exemple"
  cmp -s "$base/exemple.CFG" "$racine/usr/lib/tamervila/ZEM_CFIG.CFG" ||
    echec "la configuration d'exemple n'est pas faite du texte d'exemple installé"
  aide=$("$racine/usr/lib/tamervila/outils/tv_make_cfig" --help) || echec "tv_make_cfig --help"
  grep -qF "Un exemple complet : $exemple" <<<"$aide" || echec "tv_make_cfig --help ne nomme pas l'exemple installé : $aide"
  for n in 1 2 3 4 5 6 '7 à 9' 10 11 12 13 14 '15 à 17'; do
    grep -qE "^  lignes? +$n " <<<"$aide" || echec "tv_make_cfig --help ne dit pas la ligne $n : $aide"
  done
  manuel=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$racine/usr/share/man/man1/tamervila.1.gz" 2>/dev/null)
  grep -qF /usr/lib/tamervila/ZEM_CFIG.txt <<<"$manuel" || echec "le manuel ne nomme pas le texte d'exemple"
  for n in 1 2 3 4 5 6 '7 à 9' 10 11 12 13 14 '15 à 17'; do
    grep -qE "^ +lignes? $n  " <<<"$manuel" || echec "le manuel ne dit pas la ligne $n"
  done
  ok "identité de l'organisme : texte d'exemple, format dans l'aide et le manuel"

  # Dependencies: the libraries (dpkg-shlibdeps) and what the program loads besides.
  depend=$(dpkg-deb -f "$deb" Depends)
  for d in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libsodium23 libc6 \
    qt6-qpa-plugins qt6-translations-l10n fonts-noto-core fonts-dejavu-core; do
    grep -qE "(^|, )$d( |,|$)" <<<"$depend" || echec "dépendance $d absente : $depend"
  done
  ok "dépendances : $depend"

  # The desktop entry, in French and Arabic, and its icon.
  entree="$racine/usr/share/applications/tamervila.desktop"
  desktop-file-validate "$entree" || echec "desktop-file-validate"
  for cle in 'Name=' 'Name\[ar\]=' 'Comment=' 'Comment\[ar\]=' 'GenericName\[ar\]='; do
    grep -q "^$cle" "$entree" || echec "l'entrée de bureau n'a pas de $cle"
  done
  [ "$(sed -n 's/^Icon=//p' "$entree")" = tamervila ] || echec "icône de l'entrée de bureau"
  commande_du_menu "$racine" >/dev/null
  ok "entrée de bureau"

  # The AppStream metadata (its id is the package's, not a reversed domain: the
  # program has none).
  appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    "$racine/usr/share/metainfo/tamervila.metainfo.xml" || echec "appstreamcli validate"
  grep -qE '<name xml:lang="ar">[^<]+</name>' "$racine/usr/share/metainfo/tamervila.metainfo.xml" ||
    echec "les métadonnées AppStream n'ont pas le nom arabe"
  # The manual page, read without a warning.
  avertissements=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$racine/usr/share/man/man1/tamervila.1.gz" 2>&1 >/dev/null)
  [ -z "$avertissements" ] || echec "page de manuel : $avertissements"
  ok "métadonnées et manuel"

  # lintian: no error; in a build with the flags of a Debian package (TV_DRAPEAUX_DEBIAN),
  # none of the tags of binaries built without its hardening either.
  durci=()
  [ "${TV_PAQUET_DURCI:-0}" = 1 ] && durci=(--durci)
  # ... and it leaves nothing of lintian's in the temporary folder it is given.
  tmp_lintian=$(temporaire lintian)
  TMPDIR="$tmp_lintian" bash "$(dirname "$0")/../../scripts/lintian-paquet.sh" "$deb" "${durci[@]}" || echec "lintian"
  reste=$(ls -A "$tmp_lintian")
  [ -z "$reste" ] || echec "lintian laisse dans le dossier temporaire : $reste"
  ok "lintian ${durci[*]}"
  ;;

demarrage)
  exiger dpkg-deb sqlite3 sha256sum
  racine=$(temporaire racine)
  maison=$(temporaire maison)
  dpkg-deb -x "$(paquet)" "$racine"
  commande=$(commande_du_menu "$racine")

  # From the menu: the clerk's own folder.
  premier_demarrage "$racine" "$maison/Tamervila" env HOME="$maison" "$commande"
  ok "premier démarrage sur ~/Tamervila"

  # Another folder, named; the clerk's own is left alone.
  avant=$(cd "$maison/Tamervila" && find . -type f -exec sha256sum {} + | sort)
  premier_demarrage "$racine" "$maison/caisse" env HOME="$maison" "$commande" --dossier "$maison/caisse"
  [ "$(cd "$maison/Tamervila" && find . -type f -exec sha256sum {} + | sort)" = "$avant" ] ||
    echec "--dossier a touché ~/Tamervila"
  ok "premier démarrage sur --dossier"
  ;;

mise_a_jour)
  exiger dpkg-deb sqlite3 sha256sum
  racine=$(temporaire racine)
  maison=$(temporaire maison)
  dossier="$maison/Tamervila"
  dpkg-deb -x "$(paquet)" "$racine"
  commande=$(commande_du_menu "$racine")
  premier_demarrage "$racine" "$dossier" env HOME="$maison" "$commande"
  mapfile -t modeles <"$travail/modeles_changes"
  suivi=${modeles[0]}
  garde=${modeles[1]}
  # The clerk changes one of the two templates the new release changes.
  echo "; the clerk's own" >>"$dossier/$garde"
  cp "$dossier/$garde" "$maison/garde"
  empreintes() { (cd "$dossier" && sha256sum ZEM_BASE.MDB ZEM_CFIG.CFG system.mdw); }
  avant=$(empreintes)

  # The newer package over the older one, then the program started again.
  dpkg-deb -x "$(paquet2)" "$racine"
  cmp -s "$racine/usr/lib/tamervila/$suivi" "$(dirname "$(paquet2)")/v2/usr/lib/tamervila/$suivi" ||
    echec "le second paquet n'a pas remplacé les fichiers installés"
  [ "$(empreintes)" = "$avant" ] || echec "le dépaquetage a touché le dossier"
  lancer env HOME="$maison" "$commande"
  [ "$statut" -eq 0 ] || echec "démarrage après la mise à jour : statut $statut : $dit"
  ! grep -q "Code maître" <<<"$dit" || echec "le code maître est redit : $dit"
  [ "$(empreintes)" = "$avant" ] || echec "le livre, la configuration ou les codes ont changé : $(empreintes)"
  ok "livre, configuration et codes identiques octet pour octet"
  cmp -s "$racine/usr/lib/tamervila/$suivi" "$dossier/$suivi" || echec "$suivi n'a pas suivi le modèle installé"
  cmp -s "$maison/garde" "$dossier/$garde" || echec "$garde, changé par le commis, n'a pas été gardé"
  ok "$suivi suit le modèle installé, $garde changé par le commis est gardé"
  ;;

*)
  echec "étape inconnue : $etape"
  ;;
esac
